#pragma once
// CEntryStack: the one item that the user is editing in a menu, edit
// display, record or write-as-one session of a processing model, whatever
// the kind of session. It keeps copies of the item's object and of its
// container as they were when the item was entered; item and container are
// set and cleared together.
#include "core/processing/CoreEnumerations.h"

#include <cstdint>
#include <memory>

class CDDObject;
class ILibraryContext;
class IProcessingModel;

class CEntryStack {
public:
    // The active item found for a container: either an object inside the
    // container passed, or (when the container no longer holds the item) a
    // copy of the held item that `ownedCopy` keeps and `object` points at.
    struct SFoundItem {
        CDDObject* object = nullptr;
        std::unique_ptr<CDDObject> ownedCopy;
    };

    static constexpr std::int32_t kNoObjectEntered = 2006;

    // Neither is owned; both must outlive the stack.
    CEntryStack(ILibraryContext* context, IProcessingModel* model);
    ~CEntryStack();
    CEntryStack(const CEntryStack&) = delete;
    CEntryStack& operator=(const CEntryStack&) = delete;

    bool HasNoActiveItem() const { return !m_item; }
    // Replaces the active item by copies of the item and its container.
    void EnterItem(i_enumDDAccessType access, const CDDObject& item, std::int32_t index, const CDDObject& container);
    // The active item within `container`, correcting `index` to where the
    // item now stands (records keep the index given). With no item active, a
    // container item (menu, edit display, write-as-one group, record) of a
    // menu or edit display at `index` becomes the active item; anything else
    // is reported to the tracer as error 2006 and finds nothing.
    SFoundItem FindActiveItem(i_enumDDAccessType access, CDDObject& container, std::int32_t& index);
    // Asks the GUI to stop editing the active item, then has the model exit
    // it; the model's Exit clears the item.
    void StopUserEdit();
    void ClearActiveItem();

    const CDDObject* getItem() const { return m_item.get(); }
    const CDDObject* getContainer() const { return m_container.get(); }
    std::int32_t getIndex() const { return m_index; }
    i_enumDDAccessType getAccess() const { return m_access; }

private:
    SFoundItem FindHeldItem(CDDObject& container, std::int32_t& index);
    SFoundItem EnterContainerItem(i_enumDDAccessType access, CDDObject& container, std::int32_t index);
    void ExitHeldItem();
    void ReportNothingEntered(const CDDObject& container, std::int32_t index);

    std::int32_t m_index = -1;
    i_enumDDAccessType m_access = i_ddmaTOnline;
    std::unique_ptr<CDDObject> m_item;
    std::unique_ptr<CDDObject> m_container;
    IProcessingModel* m_model;
    ILibraryContext* m_context;
};
