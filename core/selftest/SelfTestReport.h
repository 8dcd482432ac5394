#pragma once
// CSelfTestReport: the procedure that every object self-test shares, and the
// report it writes on the caller's stream. A self-test (the static
// TestObject of an object-model class, defined in this folder, one source per
// class) builds one instance with fixed values, copies, assigns and compares
// it, shows its debug text, sends it through the binary form and back, shows
// the XML of what came back and, for some classes, files the object's XML.
//
// Report lines:
//   - a guarded step: "[<text>] ... ", the operation, "Ok."; an exception
//     that leaves the operation writes "Error." and goes on unchanged;
//   - a text form: "Test <name>->ToString() ... ", then the object's
//     ToString(10) and "Ok." on the next line;
//   - the serialisation section: 56 "-", " SERIALIZATION ", 56 "-",
//     "Object signature :<n>", "Test equal objects ... Ok.", 56 "-",
//     "Test XML:", the XML of the object read back, 56 "-".
// Every line ends with std::endl, so a report that ends by an exception
// keeps everything written before it. Nothing goes to standard output.
//
// A failed comparison is never a false result: a copy or an assignment that
// differs throws ECommonException(E_FAIL, "WARNING.", "Objects not equal."),
// an object read back that differs ECommonException(E_FAIL, "WARNING.", "").
// Neither is guarded, so no "Error." line comes before them.
#include "core/model/DDObject.h"
#include "core/values/BinaryIO.h"
#include "core/values/CommonException.h"
#include "core/values/DDMemoryStream.h"
#include "platform/base/HResult.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <type_traits>

// Files the object's XML element as a one-line object document (declaration,
// root element, the element, end tag; no line end) in the current folder. A
// file that cannot be made is left out silently.
void WriteTestXml(const CDDObject& object, const char* fileName);

class CSelfTestReport {
public:
    enum class EHeaderStyle {
        H69, // empty line, 69 "=", title
        H62, // empty line, 62 "=", title
        H57, // empty line, 57 "=", title
        H47, // empty line, 47 "=", title, 47 "="
        H69Framed, // empty line, 69 "=", title, 69 "="
        H69Bare, // 69 "=", title
        H57Bare, // 57 "=", title
    };
    // The value is the line's width.
    enum class ESeparator { Equals69 = 69, Equals62 = 62, Equals57 = 57, Equals47 = 47, Minus56 = 56 };

    // Where the standard order has the text form of the copy.
    enum class ETextForm { None, AfterCopyCheck, BeforeCopyCheck };
    enum class EFiled { First, Copy };
    // The standard order: copy, copy check, text form, assignment,
    // assignment check, serialisation of the copy, file, release.
    struct SStandardOrder {
        const char* copyText; // "Var2 = new CDDVariable(Var1)"
        const char* copyName; // "Var2"
        const char* assignText; // "Var3 = Var1"
        ETextForm textForm = ETextForm::AfterCopyCheck;
        bool copyLeft = false; // the copy check compares the copy with the first object
        const char* fileName = nullptr; // no file without one
        EFiled filed = EFiled::First;
    };

    explicit CSelfTestReport(std::ostream& stream) : m_stream(stream) { }

    std::ostream& Stream() const { return m_stream; }

    void WriteReportHeader(EHeaderStyle style, const char* title);
    void WriteSeparator(ESeparator separator);
    // The text and a line end, unguarded.
    void WriteLine(const char* text);

    template <class Operation>
    void GuardedStep(const char* text, Operation&& operation)
    {
        m_stream << '[' << text << "] ... ";
        RunGuarded(operation);
        m_stream << "Ok." << std::endl;
    }

    template <class T>
    static void CheckEqualObjects(const T& left, const T& right)
    {
        if (!(left == right))
            throw ECommonException(static_cast<std::uint32_t>(E_FAIL), "WARNING.", "Objects not equal.");
    }

    template <class T>
    void WriteTextForm(const char* name, const T& object)
    {
        m_stream << "Test " << name << "->ToString() ... " << std::endl;
        RunGuarded([&] { m_stream << object.ToString(10); });
        m_stream << "Ok." << std::endl;
    }

    template <class T>
    void SerializationSection(const T& object)
    {
        WriteSeparator(ESeparator::Minus56);
        WriteLine(" SERIALIZATION ");
        WriteSeparator(ESeparator::Minus56);
        CDDMemoryStream serialized(kStreamSize, kStreamSize);
        object.Serialize(serialized);
        m_stream << "Object signature :" << binio::ReadInt32(serialized) << std::endl;
        const std::unique_ptr<T> readBack = std::make_unique<T>();
        readBack->Deserialize(serialized);
        m_stream << "Test equal objects ... ";
        if (!(object == *readBack))
            throw ECommonException(static_cast<std::uint32_t>(E_FAIL), "WARNING.", "");
        m_stream << "Ok." << std::endl;
        WriteSeparator(ESeparator::Minus56);
        WriteLine("Test XML:");
        WriteXmlOf(*readBack);
        WriteSeparator(ESeparator::Minus56);
    }

    // Writes `warning` only when the two, meant to differ, compare equal.
    template <class T>
    void ConditionStep(const char* text, const T& left, const T& right, const char* warning)
    {
        GuardedStep(text, [&] {
            if (left == right)
                m_stream << warning;
        });
    }

    // Ends the self-test with ECommonException(0, "", "") when the two, meant
    // to differ, compare equal.
    template <class T>
    void ThrowingConditionStep(const char* text, const T& left, const T& right)
    {
        GuardedStep(text, [&] {
            if (left == right)
                throw ECommonException(0, "", "");
        });
    }

    template <class T>
    std::unique_ptr<T> CopyStep(const char* text, const T& source)
    {
        std::unique_ptr<T> copy;
        GuardedStep(text, [&] { copy = std::make_unique<T>(source); });
        return copy;
    }

    template <class T>
    void AssignStep(const char* text, T& target, const T& source)
    {
        GuardedStep(text, [&] { target = source; });
    }

    // "[delete <name>] ... ", the object deleted, "Ok.".
    template <class T>
    void ReleaseStep(const char* name, std::unique_ptr<T>& object)
    {
        m_stream << "[delete " << name << "] ... ";
        RunGuarded([&] { object.reset(); });
        m_stream << "Ok." << std::endl;
    }

    template <class T>
    void RunStandardOrder(const T& first, const SStandardOrder& order)
    {
        std::unique_ptr<T> copy = CopyStep(order.copyText, first);
        if (order.textForm == ETextForm::BeforeCopyCheck)
            WriteTextForm(order.copyName, *copy);
        if (order.copyLeft)
            CheckEqualObjects(*copy, first);
        else
            CheckEqualObjects(first, *copy);
        if (order.textForm == ETextForm::AfterCopyCheck)
            WriteTextForm(order.copyName, *copy);
        T assigned;
        AssignStep(order.assignText, assigned, first);
        CheckEqualObjects(first, assigned);
        SerializationSection(*copy);
        if constexpr (std::is_base_of_v<CDDObject, T>) {
            if (order.fileName)
                WriteTestXml(order.filed == EFiled::Copy ? *copy : first, order.fileName);
        }
        ReleaseStep(order.copyName, copy);
    }

private:
    static constexpr std::int32_t kStreamSize = 4096;

    template <class Operation>
    void RunGuarded(Operation&& operation)
    {
        try {
            operation();
        } catch (...) {
            m_stream << "Error." << std::endl;
            throw;
        }
    }

    // The object's own XML form on one line, cut at a zero byte as the text
    // of a zero-terminated buffer is.
    void WriteXmlOf(const CDDPersistent& object);

    std::ostream& m_stream;
};
