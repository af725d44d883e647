#include "system_fonts_win.h"

#include "font_headers.h"
#include "listing/catalogue.h"
#include "listing/error.h"
#include "system_font_files_win.h"
#include "wide_text_win.h"

#include <dwrite_3.h>

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <unordered_set>

namespace glyphane::platform {

using Microsoft::WRL::ComPtr;

int SystemFace::distanceFromRegular() const
{
    return std::abs(weight - DWRITE_FONT_WEIGHT_NORMAL) + (upright ? 0 : 1000)
           + 25 * std::abs(stretch - DWRITE_FONT_STRETCH_NORMAL);
}

std::wstring localPathOf(IDWriteFontFile* file)
{
    const void* key = nullptr;
    UINT32 keySize = 0;
    ComPtr<IDWriteFontFileLoader> loader;
    ComPtr<IDWriteLocalFontFileLoader> local;
    if (!file || FAILED(file->GetReferenceKey(&key, &keySize)) || FAILED(file->GetLoader(loader.GetAddressOf()))
        || FAILED(loader.As(&local)))
        return {};
    UINT32 length = 0;
    if (FAILED(local->GetFilePathLengthFromKey(key, keySize, &length)) || length == 0)
        return {};
    std::wstring path(length + 1, L'\0');
    if (FAILED(local->GetFilePathFromKey(key, keySize, path.data(), length + 1)))
        return {};
    path.resize(std::wcslen(path.c_str()));
    return withoutObjectPrefix(std::move(path));
}

std::wstring withoutObjectPrefix(std::wstring path)
{
    if (path.starts_with(L"\\??\\") || path.starts_with(L"\\\\?\\"))
        path.erase(0, 4);
    return path;
}

namespace {

// fontconfig's spelling of a language: "en", "ja", and Chinese with its
// region ("zh-tw"), from DirectWrite's locale names ("en-US", "zh-TW").
std::string languageOf(const std::wstring& locale)
{
    std::string tag = toUtf8(locale);
    for (char& c : tag)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (tag.starts_with("zh-"))
        return tag.substr(0, tag.find('-', 3));
    return tag.substr(0, tag.find('-'));
}

} // namespace

std::vector<LocalizedName> informationalStrings(IDWriteFont* font, DWRITE_INFORMATIONAL_STRING_ID kind)
{
    std::vector<LocalizedName> names;
    ComPtr<IDWriteLocalizedStrings> strings;
    BOOL exists = FALSE;
    if (FAILED(font->GetInformationalStrings(kind, strings.GetAddressOf(), &exists)) || !exists || !strings)
        return names;
    for (UINT32 i = 0; i < strings->GetCount(); ++i) {
        UINT32 length = 0;
        UINT32 localeLength = 0;
        if (FAILED(strings->GetStringLength(i, &length)) || FAILED(strings->GetLocaleNameLength(i, &localeLength)))
            continue;
        std::wstring name(length + 1, L'\0');
        std::wstring locale(localeLength + 1, L'\0');
        if (FAILED(strings->GetString(i, name.data(), length + 1))
            || FAILED(strings->GetLocaleName(i, locale.data(), localeLength + 1)))
            continue;
        name.resize(length);
        locale.resize(localeLength);
        if (name.empty())
            continue;
        LocalizedName entry{toUtf8(name), languageOf(locale)};
        if (CompareStringOrdinal(locale.c_str(), -1, L"en-us", -1, TRUE) == CSTR_EQUAL)
            names.insert(names.begin(), std::move(entry));
        else
            names.push_back(std::move(entry));
    }
    return names;
}

std::vector<LocalizedName> declaredNamesOfKind(const DeclaredNames& declared, std::uint16_t nameId)
{
    std::vector<LocalizedName> names;
    for (const auto& record : declared.records) {
        wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
        if (record.nameId != nameId || record.text.empty()
            || LCIDToLocaleName(MAKELCID(record.languageId, SORT_DEFAULT), locale, LOCALE_NAME_MAX_LENGTH, 0) == 0)
            continue;
        LocalizedName entry{toUtf8(std::wstring(record.text.begin(), record.text.end())), languageOf(locale)};
        if (std::any_of(names.begin(), names.end(), [&](const LocalizedName& n) { return n.name == entry.name; }))
            continue;
        if (record.languageId == 0x0409) // English (United States) first, as DirectWrite gives it
            names.insert(names.begin(), std::move(entry));
        else
            names.push_back(std::move(entry));
    }
    return names;
}

namespace {

// The face's file and index, from its reference where DirectWrite has one
// (no face is made), else from the face itself.
std::optional<FontFile> fileOf(IDWriteFont* font)
{
    ComPtr<IDWriteFont3> font3;
    ComPtr<IDWriteFontFaceReference> reference;
    ComPtr<IDWriteFontFile> file;
    if (SUCCEEDED(font->QueryInterface(IID_PPV_ARGS(font3.GetAddressOf())))
        && SUCCEEDED(font3->GetFontFaceReference(reference.GetAddressOf()))
        && SUCCEEDED(reference->GetFontFile(file.GetAddressOf()))) {
        const std::wstring path = localPathOf(file.Get());
        if (path.empty())
            return std::nullopt;
        return FontFile{toUtf8(path), static_cast<int>(reference->GetFontFaceIndex())};
    }
    ComPtr<IDWriteFontFace> face;
    UINT32 count = 0;
    if (FAILED(font->CreateFontFace(face.GetAddressOf())) || FAILED(face->GetFiles(&count, nullptr)) || count != 1
        || FAILED(face->GetFiles(&count, file.GetAddressOf())))
        return std::nullopt;
    const std::wstring path = localPathOf(file.Get());
    if (path.empty())
        return std::nullopt;
    return FontFile{toUtf8(path), static_cast<int>(face->GetIndex())};
}

void addFaces(IDWriteFontCollection* collection, std::vector<SystemFace>& faces)
{
    for (UINT32 i = 0; i < collection->GetFontFamilyCount(); ++i) {
        ComPtr<IDWriteFontFamily> family;
        if (FAILED(collection->GetFontFamily(i, family.GetAddressOf())))
            continue;
        for (UINT32 j = 0; j < family->GetFontCount(); ++j) {
            ComPtr<IDWriteFont> font;
            if (FAILED(family->GetFont(j, font.GetAddressOf())) || font->GetSimulations() != DWRITE_FONT_SIMULATIONS_NONE)
                continue;
            auto file = fileOf(font.Get());
            if (!file)
                continue;
            SystemFace face;
            face.legacyNames = informationalStrings(font.Get(), DWRITE_INFORMATIONAL_STRING_WIN32_FAMILY_NAMES);
            if (face.legacyNames.empty())
                continue;
            for (const auto kind : {DWRITE_INFORMATIONAL_STRING_WWS_FAMILY_NAME,
                                    DWRITE_INFORMATIONAL_STRING_TYPOGRAPHIC_FAMILY_NAMES,
                                    DWRITE_INFORMATIONAL_STRING_WIN32_FAMILY_NAMES})
                for (auto& name : kind == DWRITE_INFORMATIONAL_STRING_WIN32_FAMILY_NAMES ? face.legacyNames
                                                                                          : informationalStrings(font.Get(), kind))
                    if (std::none_of(face.names.begin(), face.names.end(),
                                     [&](const LocalizedName& n) { return n.name == name.name; }))
                        face.names.push_back(name);
            face.file = std::move(*file);
            face.weight = font->GetWeight();
            face.upright = font->GetStyle() == DWRITE_FONT_STYLE_NORMAL;
            face.stretch = font->GetStretch();
            face.font = std::move(font);
            faces.push_back(std::move(face));
        }
    }
}

struct ScreenContext {
    HDC dc = GetDC(nullptr);
    ~ScreenContext()
    {
        if (dc)
            ReleaseDC(nullptr, dc);
    }
    ScreenContext() = default;
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;
};

int CALLBACK addFaceName(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces)
{
    reinterpret_cast<std::vector<std::wstring>*>(faces)->emplace_back(font->lfFaceName);
    return 1; // go on
}

// Every face name as GDI enumerates it on the screen for all character sets: a
// family once per character set it has, its legacy name in the user's language,
// the "@" vertical-writing twins of the fonts that have them.
std::vector<std::string> enumeratedFaceNames()
{
    ScreenContext screen;
    if (!screen.dc)
        throw Error("フォントの一覧を取得できません");
    LOGFONTW every{};
    every.lfCharSet = DEFAULT_CHARSET; // and an empty face name: every family
    std::vector<std::wstring> faces;
    EnumFontFamiliesExW(screen.dc, &every, addFaceName, reinterpret_cast<LPARAM>(&faces), 0);
    std::vector<std::string> names;
    names.reserve(faces.size());
    for (const auto& face : faces)
        names.push_back(toUtf8(face));
    return names;
}


// A path as one spelling, for comparing: full, with Windows' separators, in
// upper case.
std::wstring comparable(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length + 1);
        length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    full.resize(length == 0 ? 0 : length);
    if (full.empty())
        full = path;
    CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    return full;
}

// The user's own fonts folder, %LOCALAPPDATA%\Microsoft\Windows\Fonts.
std::wstring userFontsFolder()
{
    PWSTR local = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &local)) && local)
        folder = std::wstring(local) + L"\\Microsoft\\Windows\\Fonts";
    CoTaskMemFree(local);
    return folder;
}

// The font files installed for the user: each file of the user's font list in
// the registry (a full path, or a name in the user's fonts folder), then each
// file of that folder, each once.
std::vector<std::wstring> userFontFiles()
{
    const std::wstring folder = userFontsFolder();
    std::vector<std::wstring> files;
    std::unordered_set<std::wstring> seen;
    const auto add = [&](const std::wstring& file) {
        if (seen.insert(comparable(file)).second)
            files.push_back(file);
    };
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ,
                      &key)
        == ERROR_SUCCESS) {
        for (DWORD i = 0;; ++i) {
            wchar_t name[16384];
            DWORD nameLength = 16384;
            DWORD type = 0;
            DWORD size = 0;
            if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                break;
            if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0)
                continue;
            std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
            nameLength = 16384;
            if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size)
                != ERROR_SUCCESS)
                continue;
            value.resize(std::wcslen(value.c_str()));
            if (value.empty())
                continue;
            const bool full = value.find(L'\\') != std::wstring::npos || value.find(L':') != std::wstring::npos;
            if (full || !folder.empty())
                add(full ? value : folder + L"\\" + value);
        }
        RegCloseKey(key);
    }
    if (!folder.empty()) {
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    add(folder + L"\\" + found.cFileName);
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
    }
    return files;
}

// A collection of the given files, through a font set (Windows 10's
// DirectWrite); nothing where there is none.
ComPtr<IDWriteFontCollection> collectionOf(IDWriteFactory* factory, const std::vector<std::wstring>& files)
{
    ComPtr<IDWriteFactory5> factory5;
    ComPtr<IDWriteFontSetBuilder1> builder;
    if (files.empty() || FAILED(factory->QueryInterface(IID_PPV_ARGS(factory5.GetAddressOf())))
        || FAILED(factory5->CreateFontSetBuilder(builder.GetAddressOf())))
        return nullptr;
    for (const auto& path : files) {
        ComPtr<IDWriteFontFile> file;
        if (SUCCEEDED(factory5->CreateFontFileReference(path.c_str(), nullptr, file.GetAddressOf())))
            builder->AddFontFile(file.Get()); // a file that is no font adds nothing
    }
    ComPtr<IDWriteFontSet> set;
    ComPtr<IDWriteFontCollection1> collection;
    if (FAILED(builder->CreateFontSet(set.GetAddressOf()))
        || FAILED(factory5->CreateFontCollectionFromFontSet(set.Get(), collection.GetAddressOf())))
        return nullptr;
    return collection;
}

// The faces of the given files as their own name and OS/2 tables declare
// them (names, weight, slant and width, as DirectWrite reads them), each
// read with a few preads: opening each face would take milliseconds.
void addDeclaredFaces(const std::vector<FontFile>& files, std::vector<SystemFace>& faces)
{
    constexpr std::uint16_t Legacy = 1, Typographic = 16, Wws = 21;
    for (const auto& file : files) {
        const auto declared = declaredNames(file, {Legacy, Typographic, Wws});
        if (!declared)
            continue;
        SystemFace face;
        face.legacyNames = declaredNamesOfKind(*declared, Legacy);
        if (face.legacyNames.empty())
            continue;
        for (const std::uint16_t kind : {Wws, Typographic, Legacy})
            for (auto& name : declaredNamesOfKind(*declared, kind))
                if (std::none_of(face.names.begin(), face.names.end(),
                                 [&](const LocalizedName& n) { return n.name == name.name; }))
                    face.names.push_back(std::move(name));
        face.file = file;
        face.weight = declared->weight;
        face.upright = declared->upright;
        face.stretch = declared->width;
        faces.push_back(std::move(face));
    }
}

std::vector<SystemFace> readSystemFaces()
{
    std::vector<SystemFace> faces;
    ComPtr<IDWriteFactory> factory;
    ComPtr<IDWriteFontCollection> system;
    if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                   reinterpret_cast<IUnknown**>(factory.GetAddressOf())))
        || FAILED(factory->GetSystemFontCollection(system.GetAddressOf(), FALSE)))
        return faces;
    addFaces(system.Get(), faces);

    std::unordered_set<std::wstring> held;
    for (const auto& face : faces)
        held.insert(comparable(toWide(face.file.path)));
    std::vector<std::wstring> missing;
    for (const auto& file : userFontFiles())
        if (held.insert(comparable(file)).second)
            missing.push_back(file);
    // GDI lists them for this process alone, as it lists the user's fonts
    // where Windows has loaded them; nothing is installed.
    for (const auto& file : missing)
        AddFontResourceExW(file.c_str(), FR_PRIVATE, nullptr);
    if (const auto user = collectionOf(factory.Get(), missing))
        addFaces(user.Get(), faces);

    // The names GDI lists that no face has (under Wine, whose system
    // collection holds only part of what its GDI lists: fonts of this
    // machine's whose names clash in its registry are listed once, the
    // prefix's own fonts folder not at all): the face GDI draws each from
    // (GDI's own record of the file, no face made), its names as its tables
    // declare them.
    std::unordered_set<std::string> named;
    for (const auto& face : faces)
        for (const auto& name : face.names)
            named.insert(name.name);
    std::vector<std::string> listed;
    try {
        listed = enumeratedFaceNames();
    } catch (const Error&) {
        // No screen to ask: the lists' faces alone.
    }
    std::vector<FontFile> drawnFaces;
    std::unordered_set<std::string> drawnSeen;
    SystemFontFiles drawn;
    for (const auto& name : listed) {
        if (name.empty() || named.contains(name) || (isVerticalName(name) && named.contains(name.substr(1))))
            continue;
        named.insert(name);
        if (auto file = drawn.fileOf(toWide(name));
            file && drawnSeen.insert(file->path + '\n' + std::to_string(file->faceIndex)).second)
            drawnFaces.push_back(std::move(*file));
    }
    addDeclaredFaces(drawnFaces, faces);
    return faces;
}

} // namespace

std::vector<std::string> screenFaceNames()
{
    std::vector<std::string> names;
    std::unordered_set<std::string> listed;
    for (auto& name : enumeratedFaceNames())
        if (!name.empty() && listed.insert(name).second)
            names.push_back(std::move(name));
    return names;
}

const std::vector<SystemFace>& systemFaces()
{
    static const std::vector<SystemFace> faces = readSystemFaces();
    return faces;
}

} // namespace glyphane::platform
