#pragma once
// The sample device through the real processing model, its actions and
// methods run by the device library, over the simulated DP-V1 device; and
// the same with method tracing on.
#include "core/model/DDVariable.h"
#include "core/processing/AttributeCalculation.h"
#include "core/processing/DataStore.h"
#include "core/processing/ProcessingModel.h"
#include "devices/demo/DemoObjectIds.h"
#include "platform/base/CodePage.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingCoreTracer.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"

#include <memory>
#include <string>

class CDemoDeviceModel : public CProcessingModel {
public:
    CDemoDeviceModel() : CProcessingModel(std::make_unique<CAttributeCalculation>()) {}
};

// Turns method tracing on in the installed registry before the model reads
// its trace settings.
struct STraceOn {
    STraceOn()
    {
        const auto key = plat::Cp1252ToUtf16(CProcessingModel::kTracerKey);
        plat::CRegistry::Machine().CreateKey(key);
        plat::CRegistry::Machine().SetValue(key, plat::Cp1252ToUtf16("TraceLevel"),
                                            plat::CRegistryValue::FromDWord(0x40));
        plat::CRegistry::Machine().SetValue(key, plat::Cp1252ToUtf16("TraceInfoLevel"),
                                            plat::CRegistryValue::FromDWord(1));
    }
};

// Its tracer reports a connected sink from the start.
class CTracingDemoDeviceModel : private STraceOn, public CDemoDeviceModel {
public:
    void Initialize(ILibraryContext* context) override
    {
        if (auto* tracer = dynamic_cast<CRecordingCoreTracer*>(context ? context->getTracer() : nullptr))
            tracer->AnswerAlways("IsConnected", true);
        CDemoDeviceModel::Initialize(context);
    }
};

template <class Model>
class CDemoDeviceTest : public CSampleDeviceFixture<Model> {
protected:
    CDemoDeviceTest() : CSampleDeviceFixture<Model>(DEMO_DEVICE_FOLDER) {}

    CDataStore& Store(i_enumDDAccessType access) { return access == i_ddmaTOnline ? this->m_online : this->m_offline; }

    CDDDefinition Def(demo::EDemoObjectId id) { return *this->m_online.GetDefinitionById(id); }

    std::unique_ptr<CDDVariable> Stored(demo::EDemoObjectId id, i_enumDDAccessType access = i_ddmaTOnline)
    {
        std::unique_ptr<CDDObject> object = Store(access).ReadObject(Def(id));
        CDDVariable* variable = object ? object->CastToVariable() : nullptr;
        if (variable)
            object.release();
        return std::unique_ptr<CDDVariable>(variable);
    }

    std::string ActionLog() { return std::string(Stored(demo::kActionLog)->getcValue()->getString()); }

    std::string LastPrompt() const { return this->m_gui.Last("ShowUserMessage")->arguments.at(2); }
};
