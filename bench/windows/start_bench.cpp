// What the program does with the installed fonts before its window can show,
// timed inside one process: the screen font list with each family's file and
// names, the interface font, and the coverage of a sample over every family.
// Run by start_bench.sh under Wine from the unpacked program folder.
#include "listing/coverage.h"
#include "platform/font_coverage.h"
#include "platform/font_families.h"
#include "platform/interface_font.h"

#include <chrono>
#include <cstdio>

int main()
{
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const auto start = Clock::now();
    const auto families = glyphane::platform::installedFontFamilies();
    const auto listed = Clock::now();
    const auto interfaceFont = glyphane::platform::japaneseInterfaceFont();
    const auto chosen = Clock::now();
    const glyphane::platform::FontCoverage coverage(families);
    const auto counted = glyphane::countedCharacters("Aa漢字かなカナ0123 Éé!?あア亜");
    std::size_t covering = 0;
    for (const auto& family : families)
        covering += coverage.missing(family.name, counted).value_or(1) == 0 ? 1 : 0;
    const auto covered = Clock::now();
    std::printf("families %zu interface %s covering %zu list_ms %.1f interface_ms %.1f coverage_ms %.1f total_ms %.1f\n",
                families.size(), interfaceFont.family.toStdString().c_str(), covering, ms(listed - start),
                ms(chosen - listed), ms(covered - chosen), ms(covered - start));
    return 0;
}
