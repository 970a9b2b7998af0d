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

bool Xml2Document::ToImage(JpegImage& image) const
{
    image = JpegImage();
    static const char* const kParts[] = {"width", "height", "datasize"};
    wxString values[3];
    for (size_t i = 0; i < 3; ++i) {
        const Xml2Node node = SelectNode(wxString("/bitmap/") + kParts[i]);
        if (!node.IsValid()) {
            wxLogWarning("XmlDocument::ToImage() %s element missing", kParts[i]);
            return false;
        }
        values[i] = node.GetContent();
    }
    const Xml2Node dataNode = SelectNode("/bitmap/data");
    if (!dataNode.IsValid()) {
        wxLogWarning("XmlDocument::ToImage() %s element missing", "data");
        return false;
    }
    // The Base64 text is most of a capture: it is read as the library's
    // bytes, never widened.
    const XmlText data(xmlNodeGetContent(dataNode.GetRaw()));
    const char* text = reinterpret_cast<const char*>(data.get());
    size_t length = text ? strlen(text) : 0;
    while (length > 0 && wxIsspace(static_cast<unsigned char>(text[length - 1])))
        --length;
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
