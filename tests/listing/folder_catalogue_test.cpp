// The families of a folder sorted into the catalogue beside the installed ones.
#include "listing/folder_catalogue.h"

#include <gtest/gtest.h>

using namespace glyphane;

namespace {

std::string lowerKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

StringList listOf(const std::vector<std::string>& names)
{
    StringList list;
    for (const auto& name : names)
        list.add(name);
    return list;
}

struct MergeCase {
    const char* label;
    std::vector<std::string> installed;
    std::vector<std::string> folder;
    std::vector<SourcedName> merged;
};

class FolderMerge : public ::testing::TestWithParam<MergeCase> {};

constexpr auto I = FontSource::Installed;
constexpr auto F = FontSource::Folder;

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderMerge,
    ::testing::Values(
        MergeCase{"NoFolder", {"Default", "Zeta"}, {}, {{"Default", I}, {"Zeta", I}}},
        MergeCase{"SortedIn",
                  {"Alpha", "Default", "Zeta"},
                  {"Mid", "Beta", "Zulu"},
                  {{"Alpha", I}, {"Beta", F}, {"Default", I}, {"Mid", F}, {"Zeta", I}, {"Zulu", F}}},
        // Installed and in the folder: both, the installed first, whatever the case.
        MergeCase{"SameFamilyListedPerSource",
                  {"Default", "Fixture Sans"},
                  {"fixture sans", "@Fixture Sans"},
                  {{"@Fixture Sans", F}, {"Default", I}, {"Fixture Sans", I}, {"fixture sans", F}}},
        // The installed order is kept as it is, even where keys are equal.
        MergeCase{"InstalledOrderKept",
                  {"b", "B", "Default"},
                  {"c", "a"},
                  {{"a", F}, {"b", I}, {"B", I}, {"c", F}, {"Default", I}}},
        // The folder's own duplicates in a row are folded as the installed ones are.
        MergeCase{"FolderDuplicatesFolded", {"Default"}, {"Ab", "AB", "Ab"}, {{"Ab", F}, {"Default", I}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_P(FolderMerge, SortsTheFoldersNamesIntoTheCatalogue)
{
    const MergeCase& c = GetParam();
    EXPECT_EQ(mergeFolderNames(listOf(c.installed), c.folder, &lowerKey), c.merged);
}

TEST(FolderSources, OneMessageCountsWhatCouldNotBeRead)
{
    EXPECT_EQ(unreadableFilesMessage({12, 20, 5, 0, 0}), "");
    EXPECT_EQ(unreadableFilesMessage({12, 20, 5, 3, 0}), "読み取れないファイルまたはフォルダ 3 個を飛ばしました。");
    EXPECT_EQ(unreadableFilesMessage({0, 0, 0, 1, 2}),
              "読み取れないファイルまたはフォルダ 1 個と、上限を超えたファイルまたはフォルダ 2 個を飛ばしました。");
    EXPECT_EQ(folderStatusText({12, 20, 0, 0, 0}), "フォルダのフォント 12 書体 (20 ファイル)");
    EXPECT_EQ(folderStatusText({12, 20, 5, 3, 0}),
              "フォルダのフォント 12 書体 (20 ファイル)、フォントでないファイル 5 個は飛ばしました");
}

} // namespace
