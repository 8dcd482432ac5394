#pragma once
// CDeviceDirectoryInput: the input of fuzz_device_directory cut into the
// read responses a device gives to PBDeviceManagement, one after the other.
// An answer is a length byte and that many bytes (fewer at the end of the
// input); the length byte kErrorAnswer answers the byte after it as the
// read's DP-V1 error code. Past the end the next kEmptyAnswers reads are
// answered with no bytes, and every read after them with the error code
// kSilentErrorCode, as from a device that stopped answering: a directory
// that names thousands of blocks then costs a few reads past the input
// instead of one empty read per block. The seed writer builds its inputs
// with Answer and ErrorAnswer.
#include "core/processing/FrameText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CDeviceDirectoryInput {
public:
    static constexpr std::uint8_t kErrorAnswer = 255;
    static constexpr int kEmptyAnswers = 8;
    static constexpr int kSilentErrorCode = 181;

    // The documents are written into `document`, which a fuzz target keeps
    // for all its inputs.
    CDeviceDirectoryInput(const std::uint8_t* data, std::size_t size, std::u16string& document)
        : m_input(data, size), m_document(document)
    {
    }

    std::size_t Size() const { return m_input.size(); }

    // The DP-V1 read response document of the next answer, kept until the
    // next one is asked for.
    std::u16string_view NextResponse()
    {
        if (m_position < m_input.size() && m_input[m_position] == kErrorAnswer) {
            const std::size_t code = m_position + 1 < m_input.size() ? m_input[m_position + 1] : 0;
            m_position = std::min(m_position + 2, m_input.size());
            return ReadResponse({}, std::to_string(code));
        }
        if (m_position == m_input.size() && ++m_answersPastEnd > kEmptyAnswers)
            return ReadResponse({}, std::to_string(kSilentErrorCode));
        std::size_t length = 0;
        if (m_position < m_input.size())
            length = m_input[m_position++];
        const std::span<const std::uint8_t> bytes = m_input.subspan(m_position, std::min(length, Remaining()));
        m_position += bytes.size();
        return ReadResponse(bytes, "");
    }

    static void Answer(std::vector<std::uint8_t>& input, const std::vector<std::uint8_t>& bytes)
    {
        input.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(bytes.size(), kErrorAnswer - 1)));
        input.insert(input.end(), bytes.begin(), bytes.begin() + input.back());
    }
    static void ErrorAnswer(std::vector<std::uint8_t>& input, std::uint8_t code)
    {
        input.push_back(kErrorAnswer);
        input.push_back(code);
    }

private:
    std::size_t Remaining() const { return m_input.size() - m_position; }

    // Written in UTF-16 at once into the kept document: one document per
    // read, and a directory reads up to a few hundred.
    std::u16string_view ReadResponse(std::span<const std::uint8_t> bytes, const std::string& errorCode)
    {
        static constexpr std::u16string_view kHead = u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
                                                     u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><ReadResponse";
        static constexpr std::u16string_view kData = u"><fdt:CommunicationData byteArray=\"";
        static constexpr std::u16string_view kTail = u"\"/></ReadResponse></FDT>";
        const CStrPP text = FormatFrameText(bytes);
        const std::string_view digits(static_cast<const char*>(text));
        std::u16string& document = m_document;
        document.clear();
        document.reserve(kHead.size() + 16 + kData.size() + digits.size() + kTail.size());
        document += kHead;
        if (!errorCode.empty()) {
            document += u" errorCode=\"";
            document.append(errorCode.begin(), errorCode.end());
            document += u'"';
        }
        document += kData;
        document.append(digits.begin(), digits.end());
        document += kTail;
        return document;
    }

    std::span<const std::uint8_t> m_input;
    std::u16string& m_document;
    std::size_t m_position = 0;
    int m_answersPastEnd = 0;
};
