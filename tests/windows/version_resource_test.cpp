// Reads pelcop.dll's version resource the way installers and the file's properties do, through
// GetFileVersionInfo and VerQueryValue, and checks each field against the project's version.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const wchar_t* dllName = L"pelcop.dll";

// Copies character by character through the iterator-pair constructor, with no code page
// conversion, so it suits ASCII text only.
std::wstring widened(const char* text) {
  return {text, text + std::char_traits<char>::length(text)};
}

class PelcopDllVersion : public testing::Test {
 protected:
  void SetUp() override {
    DWORD ignored = 0;
    // The size comes first because GetFileVersionInfoW fills a buffer the caller provides. A
    // failed ASSERT in SetUp keeps the test body from running, so the tests can count on a filled
    // resource_.
    const DWORD size = GetFileVersionInfoSizeW(dllName, &ignored);
    ASSERT_NE(size, 0u) << "pelcop.dll has no version resource (error " << GetLastError() << ")";
    resource_.resize(size);
    ASSERT_NE(GetFileVersionInfoW(dllName, 0, size, resource_.data()), 0)
        << "GetFileVersionInfo failed with error " << GetLastError();
  }

  // The value at a path of the resource, or nullptr where there is none.
  const void* value(const std::wstring& path, UINT* length) {
    void* found = nullptr;
    if (VerQueryValueW(resource_.data(), path.c_str(), &found, length) == 0) {
      return nullptr;
    }
    // The pointer leads into resource_, so it holds only while the fixture lives and the buffer is
    // not resized.
    return found;
  }

  std::vector<unsigned char> resource_;
};

TEST_F(PelcopDllVersion, FixedInfoCarriesTheProjectVersionForTheFileAndTheProduct) {
  UINT length = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value(L"\\", &length));
  ASSERT_NE(fixed, nullptr);
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // MAKELONG takes the low word first, so the minor number precedes the major one here. Version
  // 1.2.3 gives 0x00010002 for the high half and 0x00030000 for the low half.
  const DWORD high = MAKELONG(PELCOP_VERSION_MINOR, PELCOP_VERSION_MAJOR);
  const DWORD low = MAKELONG(0, PELCOP_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
}

TEST_F(PelcopDllVersion, StringsNameTheModuleItsVersionAndItsLicence) {
  // The strings are read in the one language the resource declares: US English, Unicode.
  UINT length = 0;
  const auto* translation = static_cast<const WORD*>(value(L"\\VarFileInfo\\Translation", &length));
  ASSERT_NE(translation, nullptr);
  // One language and code page pair is two WORDs, so this length also proves that there is no
  // second translation.
  ASSERT_EQ(length, 2 * sizeof(WORD));
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1200);

  const struct {
    const wchar_t* name;
    std::wstring expected;
  } fields[] = {
      {L"FileVersion", widened(PELCOP_VERSION)},
      {L"ProductVersion", widened(PELCOP_VERSION)},
      {L"FileDescription", widened(PELCOP_DESCRIPTION)},
      {L"OriginalFilename", L"pelcop.dll"},
      {L"ProductName", L"pelcop"},
      {L"LegalCopyright", L"Copyright (c) 2026 the pelcop developers, MIT License"},
  };
  for (const auto& field : fields) {
    const std::wstring name = field.name;
    SCOPED_TRACE(testing::PrintToString(name));
    // The block's name is the translation pair in hexadecimal: language 0x0409, then code page
    // 1200, which is 0x04B0. A change to either value has to be made in this path too.
    const auto* text =
        static_cast<const wchar_t*>(value(L"\\StringFileInfo\\040904B0\\" + name, &length));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text), field.expected);
  }
}

}  // namespace
