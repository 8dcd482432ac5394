#pragma once
// An observer manager initialised over the scripted context
// (ObserverContextDoubles.h), without an SDK manager, on the virtual clock
// of the thread's loop (its hidden window only where a test asks for it);
// slots are observed straight into its queue with recording update faces,
// all of which must be given back by the end of the test.
#include "platform/base/Clock.h"
#include "platform/loop/LoopVirtualClock.h"
#include "sdk/KVXObserverManager.h"
#include "sdk/tests/ObserverContextDoubles.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <vector>

class CObserverManagerFixture : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        m_previous = plat::CClock::Install(&m_clock);
        m_manager = plat::CreateComObject<CKVXObserverManager>();
        if (m_withTarget)
            m_manager->CreateTarget();
        ASSERT_EQ(m_manager->Initialize(m_context.Get(), nullptr), S_OK) << "Initialize";
    }
    void TearDown() override
    {
        VARIANT_BOOL answer = VARIANT_FALSE;
        if (m_manager)
            m_manager->Disconnect(&answer);
        m_manager.Reset();
        m_faces.clear();
        m_context.Reset();
        plat::CClock::Install(m_previous);
        EXPECT_EQ(sdktest::CRecordingObserverUpdate::Live(), 0) << "every update face given back";
        CComTest::TearDown();
    }

    void Observe(LONG id, std::int32_t access, i_enumDDObjectKind kind = i_ddoKVariableDef)
    {
        plat::CComPtr<sdktest::CRecordingObserverUpdate> face = plat::CreateComObject<sdktest::CRecordingObserverUpdate>();
        ObserverEntry entry;
        const plat::CComPtr<sdktest::CCountedDefinition> definition = sdktest::MakeDefinition(id);
        definition->kind = kind;
        entry.definition = definition.Get();
        m_manager->Queue().Insert(id, entry, access);
        SObserverSlot& slot = m_manager->Queue().Find(id)->Slot(access);
        slot.updateFace = face.Get();
        slot.attachCount = 1;
        slot.enabled = true;
        m_faces.push_back(std::move(face));
    }

    // New pairs join behind the cycle marker: the first batch only moves
    // the marker to the back.
    void StartCycle()
    {
        ASSERT_TRUE(m_manager->Queue().MarkerAtFront()) << "marker first";
        m_manager->OnTimer();
        ASSERT_FALSE(m_manager->Queue().MarkerAtFront()) << "the marker went to the back";
        m_context->model->calls.ClearCalls();
    }

    bool m_withTarget = false;
    plat::CLoopVirtualClock m_clock;
    plat::IClock* m_previous = nullptr;
    plat::CComPtr<sdktest::CBatchContext> m_context = plat::CreateComObject<sdktest::CBatchContext>();
    plat::CComPtr<CKVXObserverManager> m_manager;
    std::vector<plat::CComPtr<sdktest::CRecordingObserverUpdate>> m_faces;
};

