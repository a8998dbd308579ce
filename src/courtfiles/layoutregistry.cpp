#include "layoutregistry.h"

namespace divuv {

LayoutRegistry &LayoutRegistry::instance()
{
    static LayoutRegistry registry = [] {
        LayoutRegistry r;
        registerCourtFileLayouts(r);
        return r;
    }();
    return registry;
}

void LayoutRegistry::add(const RecordLayout &layout, int expectedLength, int expectedFields)
{
    m_entries.append({layout, expectedLength, expectedFields});
}

const RecordLayout *LayoutRegistry::find(const QString &name) const
{
    for (const RegisteredLayout &entry : m_entries)
        if (entry.layout.name == name)
            return &entry.layout;
    return nullptr;
}

} // namespace divuv
