// The bitmap document that carries a screenshot (see Xml2Document.h).
#include "core/Base64.h"
#include "core/NumberText.h"
#include "core/Xml2Document.h"
#include "core/XmlString.h"
#include "platform/JpegDecoder.h"

#include <wx/log.h>

#include <cstring>

bool Xml2Document::FromImage(const JpegImage& image, bool validate)
{
    Replace(xmlNewDoc(XmlChars("1.0")));
    ok_ = true;
    encoding_ = "UTF-8";
    Xml2Node root(*this, "bitmap");
    SetRoot(root);
    root.AddChild("data").AddCDataUtf8(Base64EncodeToAscii(image.jpeg.data(), image.jpeg.size()));
    root.AddChild("width", wxString::Format("%d", image.width));
    root.AddChild("height", wxString::Format("%d", image.height));
    root.AddChild("datasize", wxString::Format("%zu", image.jpeg.size()));
    return validate ? Validate() : IsOk();
}

namespace {

constexpr std::string_view kCDataOpen = "<![CDATA[";
constexpr std::string_view kCDataClose = "]]>";
// Stands in the outline for the data's section; it is no Base64.
constexpr const char* kDataMark = "*";

size_t TrimmedLength(const char* text, size_t length)
{
    while (length > 0 && wxIsspace(static_cast<unsigned char>(text[length - 1])))
        --length;
    return length;
}

// The image of the bitmap document's values (width, height, datasize) and
// its Base64 text, when that is one whole JPEG image of the size they give.
bool DecodeImage(const wxString (&values)[3], const char* text, size_t length, JpegImage& image)
{
    int width = 0, height = 0;
    long dataSize = 0;
    std::vector<unsigned char> jpeg;
    bool decoded = numbertext::WholeInt(values[0], width) && numbertext::WholeInt(values[1], height) &&
                   numbertext::WholeLong(values[2], dataSize) && dataSize >= 0 &&
                   static_cast<size_t>(dataSize) <= length;
    if (decoded) {
        jpeg.resize(dataSize);
        decoded = Base64Decode(jpeg.data(), jpeg.size(), text, static_cast<long>(length)) ==
                  static_cast<long>(dataSize);
    }
    int jpegWidth = 0;
    int jpegHeight = 0;
    wxString error;
    decoded = decoded && platform::DecodeJpeg(jpeg.data(), jpeg.size(), jpegWidth, jpegHeight, error) &&
              jpegWidth == width && jpegHeight == height;
    if (!decoded) {
        wxLogWarning("XmlDocument::ToImage() error decoding image data");
        return false;
    }
    image.jpeg = std::move(jpeg);
    image.width = width;
    image.height = height;
    return true;
}

}  // namespace

bool Xml2Document::ReadImageValues(wxString (&values)[3]) const
{
    static const char* const kParts[] = {"width", "height", "datasize"};
    for (size_t i = 0; i < 3; ++i) {
        const Xml2Node node = SelectNode(wxString("/bitmap/") + kParts[i]);
        if (!node.IsValid()) {
            wxLogWarning("XmlDocument::ToImage() %s element missing", kParts[i]);
            return false;
        }
        values[i] = node.GetContent();
    }
    if (!SelectNode("/bitmap/data").IsValid()) {
        wxLogWarning("XmlDocument::ToImage() %s element missing", "data");
        return false;
    }
    return true;
}

bool Xml2Document::ToImage(JpegImage& image) const
{
    image = JpegImage();
    wxString values[3];
    if (!ReadImageValues(values))
        return false;
    // The Base64 text is most of a capture: it is read as the library's
    // bytes, never widened.
    const XmlText data(xmlNodeGetContent(SelectNode("/bitmap/data").GetRaw()));
    const char* text = reinterpret_cast<const char*>(data.get());
    return DecodeImage(values, text, text ? TrimmedLength(text, strlen(text)) : 0, image);
}

bool Xml2Document::ImageFromUtf8(std::string_view bytes, JpegImage& image)
{
    image = JpegImage();
    const size_t open = bytes.find(kCDataOpen);
    const size_t close = open == std::string_view::npos ? open : bytes.find(kCDataClose, open + kCDataOpen.size());
    if (close != std::string_view::npos) {
        const std::string_view data = bytes.substr(open + kCDataOpen.size(), close - open - kCDataOpen.size());
        std::string outline;
        outline.reserve(bytes.size() - data.size() + 1);
        outline.append(bytes.substr(0, open + kCDataOpen.size())).append(kDataMark).append(bytes.substr(close));
        wxString content;
        if (LoadFromUtf8(outline, false) && (content = GetNodeContent("/bitmap/data")).Trim() == kDataMark) {
            wxString values[3];
            return ReadImageValues(values) &&
                   DecodeImage(values, data.data(), TrimmedLength(data.data(), data.size()), image);
        }
    }
    // Not the form the harness sends (no section, or one that is not the
    // data's whole content): read as a whole.
    return LoadFromUtf8(bytes, false) && ToImage(image);
}
