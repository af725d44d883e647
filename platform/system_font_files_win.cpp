#include "system_font_files_win.h"

#include "font_file_reader.h"
#include "system_fonts_win.h"
#include "wide_text_win.h"

#include <dwrite.h>
#include <wrl/client.h>

#include <cwchar>
#include <memory>
#include <optional>
#include <unordered_map>

namespace glyphane::platform {

using Microsoft::WRL::ComPtr;

struct SystemFontFiles::Calls {
    ComPtr<IDWriteFactory> factory;
    ComPtr<IDWriteGdiInterop> interop;
    HDC dc = CreateCompatibleDC(nullptr);
    // The raster fonts of the system's fonts folder, by face name: read when a
    // name first needs them.
    std::optional<std::unordered_map<std::wstring, FontFile>> rasterFaces;

    Calls()
    {
        // A failure here leaves interop null, which fileOf checks before each look-up.
        if (SUCCEEDED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                          reinterpret_cast<IUnknown**>(factory.GetAddressOf()))))
            factory->GetGdiInterop(interop.GetAddressOf());
    }
    ~Calls()
    {
        if (dc)
            DeleteDC(dc);
    }
};

SystemFontFiles::SystemFontFiles() : calls_(std::make_unique<Calls>()) {}

// Defined here, where Calls is complete, as unique_ptr needs in order to delete it.
SystemFontFiles::~SystemFontFiles() = default;

namespace {

// A GDI font selected into a device context for as long as it lives.
class SelectedFont {
public:
    SelectedFont(HDC dc, const std::wstring& faceName) : dc_(dc)
    {
        LOGFONTW wanted{};
        wanted.lfHeight = -16;
        wanted.lfWeight = FW_NORMAL; // the family's most regular face, as it is listed
        wanted.lfCharSet = DEFAULT_CHARSET;
        // Copies at most 31 characters; the zeroed structure supplies the terminating zero.
        wcsncpy(wanted.lfFaceName, faceName.c_str(), LF_FACESIZE - 1);
        font_ = CreateFontIndirectW(&wanted);
        if (font_)
            previous_ = SelectObject(dc_, font_);
    }
    ~SelectedFont()
    {
        // GDI does not delete a font properly while it is selected, so the former one goes back
        // first.
        if (previous_)
            SelectObject(dc_, previous_);
        if (font_)
            DeleteObject(font_);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

    // GDI gives another font for a name it does not have: the face selected
    // must be the one asked for.
    bool isOf(const std::wstring& faceName) const
    {
        if (!previous_)
            return false;
        wchar_t selected[LF_FACESIZE] = {};
        GetTextFaceW(dc_, LF_FACESIZE, selected);
        // Compares without regard to case, so "arial" matches "Arial".
        return CompareStringOrdinal(selected, -1, faceName.c_str(), -1, TRUE) == CSTR_EQUAL;
    }

    // A raster font (FNT), which DirectWrite cannot read.
    bool isRaster() const
    {
        TEXTMETRICW metrics{};
        return previous_ && GetTextMetricsW(dc_, &metrics)
               && !(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE | TMPF_DEVICE));
    }

private:
    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// The faces of the raster font files (.fon) in the system's fonts folder, by
// the face name GDI lists them under (the FNT header's), the first file of a
// name kept: DirectWrite names no file for a raster font.
std::unordered_map<std::wstring, FontFile> rasterFacesOfFontsFolder()
{
    std::unordered_map<std::wstring, FontFile> faces;
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return faces;
    const std::wstring folder = std::wstring(windows) + L"\\Fonts\\";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"*.fon").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return faces;
    const FreeTypeLibrary library = newFreeTypeLibrary();
    if (!library) {
        FindClose(search);
        return faces;
    }
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::string path = toUtf8(folder + found.cFileName);
        for (int index = 0, count = 1; index < count; ++index) {
            const auto reader = FontFileReader::open(library.get(), {path, index});
            if (!reader)
                break;
            count = static_cast<int>(reader->face()->num_faces);
            if (const char* family = reader->face()->family_name)
                faces.try_emplace(toWide(family), FontFile{path, index});
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return faces;
}

// GDI's own record of the file a selected font is drawn from (gdi32's calls
// that DirectWrite's GDI interop stands on, there since Windows 8): the file
// without making a DirectWrite face of it, which reads the file's tables.
struct FontRealizationInfo {
    DWORD size;
    DWORD flags;
    DWORD cacheNumber;
    DWORD instanceId;
    DWORD fileCount;
    WORD faceIndex;
    WORD simulations;
};
struct FontFileInfo {
    FILETIME writeTime;
    LARGE_INTEGER size;
    WCHAR path[MAX_PATH];
};
using GetFontRealizationInfoCall = BOOL(WINAPI*)(HDC, FontRealizationInfo*);
using GetFontFileInfoCall = BOOL(WINAPI*)(DWORD, DWORD, FontFileInfo*, SIZE_T, SIZE_T*);

std::optional<FontFile> recordedFileOf(HDC dc)
{
    static const HMODULE gdi = GetModuleHandleW(L"gdi32.dll");
    static const auto realization =
        gdi ? reinterpret_cast<GetFontRealizationInfoCall>(
                  reinterpret_cast<void*>(GetProcAddress(gdi, "GetFontRealizationInfo")))
            : nullptr;
    static const auto fileInfo =
        gdi ? reinterpret_cast<GetFontFileInfoCall>(reinterpret_cast<void*>(GetProcAddress(gdi, "GetFontFileInfo")))
            : nullptr;
    if (!realization || !fileInfo)
        return std::nullopt;
    FontRealizationInfo info{};
    info.size = sizeof info;
    FontFileInfo file{};
    SIZE_T needed = 0;
    if (!realization(dc, &info) || info.fileCount != 1 || !fileInfo(info.instanceId, 0, &file, sizeof file, &needed))
        return std::nullopt;
    const std::wstring path = withoutObjectPrefix(std::wstring(file.path, wcsnlen(file.path, MAX_PATH)));
    if (path.empty())
        return std::nullopt;
    return FontFile{toUtf8(path), info.faceIndex};
}

} // namespace

std::optional<FontFile> SystemFontFiles::fileOf(const std::wstring& faceName)
{
    if (!calls_->interop || !calls_->dc || faceName.empty() || faceName.size() >= LF_FACESIZE)
        return std::nullopt;
    SelectedFont font(calls_->dc, faceName);
    if (!font.isOf(faceName))
        return std::nullopt;
    if (font.isRaster()) {
        if (!calls_->rasterFaces)
            calls_->rasterFaces = rasterFacesOfFontsFolder();
        const auto raster = calls_->rasterFaces->find(faceName);
        if (raster == calls_->rasterFaces->end())
            return std::nullopt;
        return raster->second;
    }

    if (auto recorded = recordedFileOf(calls_->dc))
        return recorded;
    ComPtr<IDWriteFontFace> face;
    if (FAILED(calls_->interop->CreateFontFaceFromHdc(calls_->dc, face.GetAddressOf())))
        return std::nullopt;
    UINT32 count = 0;
    if (FAILED(face->GetFiles(&count, nullptr)) || count != 1)
        return std::nullopt;
    ComPtr<IDWriteFontFile> file;
    if (FAILED(face->GetFiles(&count, file.GetAddressOf())))
        return std::nullopt;
    const std::wstring path = localPathOf(file.Get());
    if (path.empty())
        return std::nullopt;
    return FontFile{toUtf8(path), static_cast<int>(face->GetIndex())};
}

} // namespace glyphane::platform
