// What the effect takes and gives, asked the way a topology loader asks.
#include <gtest/gtest.h>

#include "tests/mediafoundation/EffectHost.h"

namespace vxa::testing {
namespace {

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct TypeCase {
  const char* name;
  GUID subtype;
  UINT32 width;
  UINT32 height;
  // Signed, because a negative stride means a picture stored bottom row first; nullopt gives the
  // type no explicit stride.
  std::optional<INT32> stride;
  HRESULT expected;
  DWORD frameBytes;  // What the stream info asks for, when accepted.
};

// Accepted NV12 needs stride * (height + chroma rows), YUY2 stride * height. Padding counts: 704 *
// (480 + 240) = 506880 bytes, against 460800 without it. For YUY2 the smallest stride is two bytes
// a pixel after rounding the width up to even, so 641 gives 1284, and 1279 for a width of 640 is
// one byte short of the accepted 1280.
const TypeCase kTypeCases[] = {
    {"Nv12", MFVideoFormat_NV12, 640, 480, std::nullopt, S_OK, 640 * 480 * 3 / 2},
    {"Yuy2", MFVideoFormat_YUY2, 640, 480, std::nullopt, S_OK, 640 * 480 * 2},
    // Odd sizes round the chroma up: 321 pairs a row, 241 chroma rows.
    {"Nv12OddSize", MFVideoFormat_NV12, 641, 481, std::nullopt, S_OK, 642 * (481 + 241)},
    {"Yuy2OddSize", MFVideoFormat_YUY2, 641, 3, std::nullopt, S_OK, 1284 * 3},
    {"Nv12PaddedStride", MFVideoFormat_NV12, 640, 480, 704, S_OK, 704 * 720},
    {"Yuy2PaddedStride", MFVideoFormat_YUY2, 6, 2, 16, S_OK, 32},
    {"Nv12ExactStride", MFVideoFormat_NV12, 640, 480, 640, S_OK, 640 * 720},
    {"BottomUpStride", MFVideoFormat_NV12, 640, 480, -640, MF_E_INVALIDMEDIATYPE, 0},
    {"BottomUpYuy2", MFVideoFormat_YUY2, 640, 480, -1280, MF_E_INVALIDMEDIATYPE, 0},
    {"StrideTooSmall", MFVideoFormat_YUY2, 640, 480, 1279, MF_E_INVALIDMEDIATYPE, 0},
    {"Rgb32", MFVideoFormat_RGB32, 640, 480, std::nullopt, MF_E_INVALIDMEDIATYPE, 0},
    {"I420", MFVideoFormat_I420, 640, 480, std::nullopt, MF_E_INVALIDMEDIATYPE, 0},
    {"EmptyFrame", MFVideoFormat_NV12, 0, 480, std::nullopt, MF_E_INVALIDMEDIATYPE, 0},
};

class TypeTableTest : public ::testing::TestWithParam<TypeCase> {
 protected:
  EffectDll dll_;
};

// Runs one row through both directions: a refused type must be refused however it is asked, and an
// accepted one must come back as the output type with its frame size in the stream info.
TEST_P(TypeTableTest, InputAndSameOutput) {
  const TypeCase& c = GetParam();
  ComPtr<IMFTransform> effect = dll_.Create();
  ComPtr<IMFMediaType> type = VideoType(c.subtype, c.width, c.height, c.stride);
  // The test-only flag asks without setting, and must give the same answer as the real call after
  // it.
  EXPECT_EQ(effect->SetInputType(0, type.Get(), MFT_SET_TYPE_TEST_ONLY), c.expected);
  EXPECT_EQ(effect->SetInputType(0, type.Get(), 0), c.expected);
  ComPtr<IMFMediaType> current;
  // For a refused type nothing may have been stored. The output side is tried with no input type
  // set, so the refusal there comes from the type itself and not from a mismatch with the input.
  if (FAILED(c.expected)) {
    EXPECT_EQ(effect->GetInputCurrentType(0, &current), MF_E_TRANSFORM_TYPE_NOT_SET);
    EXPECT_EQ(effect->SetOutputType(0, type.Get(), 0), c.expected);
    return;
  }
  // The one output type offered is the input type, every attribute with it.
  ComPtr<IMFMediaType> offered;
  ASSERT_EQ(effect->GetOutputAvailableType(0, 0, &offered), S_OK);
  DWORD equality = 0;
  // S_OK means the types match in full; a partial match returns S_FALSE, with the details in the
  // flags, which are not needed here.
  EXPECT_EQ(offered->IsEqual(type.Get(), &equality), S_OK);
  EXPECT_EQ(effect->GetOutputAvailableType(0, 1, &current), MF_E_NO_MORE_TYPES);
  ASSERT_EQ(effect->SetOutputType(0, offered.Get(), 0), S_OK);
  ASSERT_EQ(effect->GetOutputCurrentType(0, &current), S_OK);
  UINT32 numerator = 0;
  UINT32 denominator = 0;
  // Frame rate and interlace mode are not in the table. Finding them here shows that the
  // attributes beyond subtype and size survive the way to the output type. The default of 0 for
  // the interlace mode is not progressive, so a lost attribute fails.
  EXPECT_EQ(MFGetAttributeRatio(current.Get(), MF_MT_FRAME_RATE, &numerator, &denominator), S_OK);
  EXPECT_EQ(numerator, 30000u);
  EXPECT_EQ(MFGetAttributeUINT32(current.Get(), MF_MT_INTERLACE_MODE, 0),
            static_cast<UINT32>(MFVideoInterlace_Progressive));

  MFT_INPUT_STREAM_INFO input{};
  MFT_OUTPUT_STREAM_INFO output{};
  ASSERT_EQ(effect->GetInputStreamInfo(0, &input), S_OK);
  ASSERT_EQ(effect->GetOutputStreamInfo(0, &output), S_OK);
  EXPECT_EQ(input.cbSize, c.frameBytes);
  EXPECT_EQ(output.cbSize, c.frameBytes);
  // It makes its own samples and takes the caller's; the two flags exclude
  // each other, and PROVIDES would refuse the caller's.
  EXPECT_EQ(
      output.dwFlags & (MFT_OUTPUT_STREAM_CAN_PROVIDE_SAMPLES | MFT_OUTPUT_STREAM_PROVIDES_SAMPLES),
      static_cast<DWORD>(MFT_OUTPUT_STREAM_CAN_PROVIDE_SAMPLES));
}

INSTANTIATE_TEST_SUITE_P(Types, TypeTableTest, ::testing::ValuesIn(kTypeCases),
                         [](const auto& param) { return std::string(param.param.name); });

class NegotiationTest : public ::testing::Test {
 protected:
  // Declared before effect_ on purpose: members are built in this order and destroyed in reverse,
  // so the effect is made from a loaded library and released before it.
  EffectDll dll_;
  ComPtr<IMFTransform> effect_ = dll_.Create();
};

// Each refused type differs from the input in one respect: subtype, height, then stride. The last
// call also shows that refusals leave the input type in force.
TEST_F(NegotiationTest, OutputMustEqualInput) {
  ASSERT_EQ(effect_->SetInputType(0, VideoType(MFVideoFormat_NV12, 640, 480).Get(), 0), S_OK);
  EXPECT_EQ(effect_->SetOutputType(0, VideoType(MFVideoFormat_YUY2, 640, 480).Get(), 0),
            MF_E_INVALIDMEDIATYPE);
  EXPECT_EQ(effect_->SetOutputType(0, VideoType(MFVideoFormat_NV12, 640, 482).Get(), 0),
            MF_E_INVALIDMEDIATYPE);
  EXPECT_EQ(effect_->SetOutputType(0, VideoType(MFVideoFormat_NV12, 640, 480, 704).Get(), 0),
            MF_E_INVALIDMEDIATYPE);
  // The minimum stride written out is the same layout.
  EXPECT_EQ(effect_->SetOutputType(0, VideoType(MFVideoFormat_NV12, 640, 480, 640).Get(), 0), S_OK);
}

TEST_F(NegotiationTest, OffersNv12AndYuy2UntilATypeIsSet) {
  std::vector<GUID> offered;
  ComPtr<IMFMediaType> type;
  // Ends at the first index without a type. The comparison below also fixes the order, NV12 first,
  // which a topology loader sees as preference.
  for (DWORD i = 0; effect_->GetInputAvailableType(0, i, &type) == S_OK; ++i) {
    GUID subtype{};
    type->GetGUID(MF_MT_SUBTYPE, &subtype);
    offered.push_back(subtype);
  }
  EXPECT_EQ(offered, (std::vector<GUID>{MFVideoFormat_NV12, MFVideoFormat_YUY2}));
  // Setting the output first is allowed, and it then narrows the input to that one type, the
  // mirror image of what the input does to the output.
  ASSERT_EQ(effect_->SetOutputType(0, VideoType(MFVideoFormat_YUY2, 320, 240).Get(), 0), S_OK);
  ASSERT_EQ(effect_->GetInputAvailableType(0, 0, &type), S_OK);
  GUID subtype{};
  type->GetGUID(MF_MT_SUBTYPE, &subtype);
  EXPECT_EQ(subtype, MFVideoFormat_YUY2);
  EXPECT_EQ(effect_->GetInputAvailableType(0, 1, &type), MF_E_NO_MORE_TYPES);
}

TEST_F(NegotiationTest, AttributesStreamsAndDirect3D) {
  ComPtr<IMFAttributes> attributes;
  ASSERT_EQ(effect_->GetAttributes(&attributes), S_OK);
  // The default of 7 is returned if the attribute is absent, so this demands an explicit 0. The
  // next line uses 0 in the same way to demand a written 1.
  EXPECT_EQ(MFGetAttributeUINT32(attributes.Get(), MF_SA_D3D_AWARE, 7), 0u);
  EXPECT_EQ(MFGetAttributeUINT32(attributes.Get(), MFT_SUPPORT_DYNAMIC_FORMAT_CHANGE, 0), 1u);
  // A Direct3D device manager is declined; clearing one is fine.
  EXPECT_EQ(effect_->ProcessMessage(MFT_MESSAGE_SET_D3D_MANAGER,
                                    reinterpret_cast<ULONG_PTR>(attributes.Get())),
            E_NOTIMPL);
  EXPECT_EQ(effect_->ProcessMessage(MFT_MESSAGE_SET_D3D_MANAGER, 0), S_OK);

  DWORD limits[4] = {};
  // Minimum and maximum inputs, then minimum and maximum outputs: exactly one of each.
  ASSERT_EQ(effect_->GetStreamLimits(&limits[0], &limits[1], &limits[2], &limits[3]), S_OK);
  EXPECT_EQ(std::vector<DWORD>(limits, limits + 4), (std::vector<DWORD>{1, 1, 1, 1}));
  DWORD ids[1] = {};
  // By Media Foundation's convention E_NOTIMPL means that streams are numbered from 0, so 0 is the
  // valid number and 1 is refused below.
  EXPECT_EQ(effect_->GetStreamIDs(1, ids, 1, ids), E_NOTIMPL);
  MFT_INPUT_STREAM_INFO info{};
  EXPECT_EQ(effect_->GetInputStreamInfo(1, &info), MF_E_INVALIDSTREAMNUMBER);
  EXPECT_EQ(effect_->SetInputType(1, VideoType(MFVideoFormat_NV12, 64, 48).Get(), 0),
            MF_E_INVALIDSTREAMNUMBER);
  ComPtr<IMFTransform> same;
  ComPtr<IUnknown> unknown;
  // COM's identity rule: going to IUnknown and back must lead to the same object.
  EXPECT_EQ(effect_.As(&unknown), S_OK);
  EXPECT_EQ(unknown.As(&same), S_OK);
  EXPECT_EQ(same.Get(), effect_.Get());
}

}  // namespace
}  // namespace vxa::testing
