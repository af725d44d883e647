/*
 * Checks the wording of error messages: the closing full stop and the file name set into the text.
 */
#include "listing/error.h"

#include <gtest/gtest.h>

namespace {

TEST(WithFullStop, AddsAStopUnlessTheLastCharacterSortsAtOrBelowIt)
{
    // The limit is '.' (0x2E): '-' (0x2D) gets no stop, '/' (0x2F) does. The last byte of ん is
    // 0x93, which a signed byte comparison would put below the limit.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"abc", "abc."},
        {"ファイル defhead は開けません", "ファイル defhead は開けません."},
        {"done.", "done."},
        {"stop!", "stop!"},
        {"list,", "list,"},
        {"dash-", "dash-"},
        {"space ", "space "},
        {"slash/", "slash/."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(glyphane::withFullStop(message), shown) << message;
}

TEST(FileMessages, NameTheFile)
{
    EXPECT_EQ(glyphane::cannotOpenMessage("deffoot"), "ファイル deffoot は開けません");
    EXPECT_EQ(glyphane::cannotCreateMessage("/a b/x.html"), "ファイル /a b/x.html を作成できません");
}

} // namespace
