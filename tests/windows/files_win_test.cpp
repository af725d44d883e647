// The HTML file as Windows receives it: the very bytes the core made (UTF-8, CR
// LF, no text-mode translation), under a Japanese file name.
#include "platform/files.h"
#include "platform/wide_text_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

using namespace glyphane;

namespace {

std::string readBack(const std::wstring& path)
{
    std::string bytes;
    if (FILE* f = _wfopen(path.c_str(), L"rb")) {
        char buffer[256];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, f))
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

TEST(WrittenFile, HoldsTheBytesAsGivenUnderAJapaneseName)
{
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring path = std::wstring(temp) + L"フォント一覧 テスト.html";
    // CR LF, a lone LF, a Ctrl-Z (end of file to a text-mode reader) and
    // Japanese text; then a shorter file over it.
    const std::string first = "<td>ＭＳ Ｐゴシック</td>\r\n<td>a\nb</td>\x1a\r\nend\r\n";
    const std::string second = "<p>短い</p>\r\n";
    for (const auto& bytes : {first, second}) {
        platform::writeFileAtomically(platform::toUtf8(path), bytes);
        EXPECT_EQ(readBack(path), bytes);
    }
    DeleteFileW(path.c_str());
}

} // namespace
