/*
 * A script in the page head inspects the parsed table and leaves its findings as percent-encoded
 * JSON in a pre element. The browser's DOM dump carries that element to standard output, where
 * expectBrowserRows decodes it and compares it with the catalogue, row by row. The document must
 * therefore be exported with this head and foot, or there is no result to find.
 */
#include "browser_probe.h"

#include "listing/catalogue.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

using glyphane::platform::toStdString;

// Each table row needs at least two td cells: with fewer, cells[1] is undefined, the script throws
// and no result element is added.
const QByteArray BrowserProbeHead =
    "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><script>\n"
    "document.addEventListener('DOMContentLoaded', () => {\n"
    "  const rows = [...document.querySelectorAll('table tr')].map(tr => {\n"
    "    const cells = tr.querySelectorAll('td');\n"
    "    const font = cells[1].querySelector('font');\n"
    "    return {name: cells[0].textContent, family: font ? getComputedStyle(font).fontFamily : null,\n"
    "            bold: cells[1].querySelectorAll('b').length, cells: cells.length};\n"
    "  });\n"
    "  const pre = document.createElement('pre');\n"
    "  pre.id = 'result';\n"
    "  pre.textContent = encodeURIComponent(JSON.stringify(rows));\n"
    "  document.body.appendChild(pre);\n"
    "});\n"
    "</script></head><body>\n";
const QByteArray BrowserProbeFoot = "</body></html>\n";

namespace {
// CSS string escapes undone, so a computed family can be compared with a name.
QString unquoteCss(QString family)
{
    // The length check stops a lone quote from counting as both ends; an unquoted family passes
    // through unchanged.
    if (family.size() >= 2 && (family.front() == '"' || family.front() == '\'') && family.back() == family.front()) {
        family = family.mid(1, family.size() - 2);
        // Each backslash pair keeps only its second character, so \" becomes ".
        family.replace(QRegularExpression(R"(\\(.))"), "\\1");
    }
    return family;
}
} // namespace

void expectBrowserRows(const QString& document, const glyphane::StringList& catalogue, int boldPerSample)
{
    const QString chromium = "/usr/bin/chromium";
    ASSERT_TRUE(QFile::exists(chromium)) << "the set-up installs Debian's chromium";
    // Declared before the process, so the folder is removed only after the process object is
    // destroyed.
    QTemporaryDir profile;
    QProcess browser;
    browser.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                             "--disable-background-networking", "--disable-component-update", "--disable-sync",
                             "--user-data-dir=" + profile.path(), "--dump-dom",
                             QUrl::fromLocalFile(document).toString()});
    ASSERT_TRUE(browser.waitForFinished(60000)) << "chromium did not finish";
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    // encodeURIComponent leaves no < in the text, so [^<]* captures the whole result.
    const auto match = QRegularExpression(R"(<pre id="result">([^<]*)</pre>)").match(dom);
    ASSERT_TRUE(match.hasMatch()) << browser.readAllStandardError().toStdString();
    const QJsonArray rows =
        QJsonDocument::fromJson(QUrl::fromPercentEncoding(match.captured(1).toUtf8()).toUtf8()).array();

    std::vector<std::string> listed;
    for (const auto& name : catalogue)
        if (!glyphane::isVerticalName(name))
            listed.push_back(name);
    // Stops here on a mismatch, since the loop indexes listed by row number.
    ASSERT_EQ(static_cast<std::size_t>(rows.size()), listed.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        const auto& name = listed[static_cast<std::size_t>(i)];
        EXPECT_EQ(row["cells"].toInt(), 2) << name;
        EXPECT_EQ(toStdString(row["name"].toString()), name);
        // A sample without a font element reports null, which reads as an empty string here.
        EXPECT_EQ(toStdString(unquoteCss(row["family"].toString())), name);
        EXPECT_EQ(row["bold"].toInt(), boldPerSample) << name;
    }
}
