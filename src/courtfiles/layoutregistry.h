#pragma once
// Every record layout of the court data files, each with the record length
// and field count that the file's published layout gives, so one test can
// check them all. A file adds its layouts in registerCourtFileLayouts().

#include "recordwriter.h"

#include <QList>

namespace divuv {

struct RegisteredLayout {
    RecordLayout layout;
    int expectedLength = 0; // characters, line end excluded
    int expectedFields = 0;
};

class LayoutRegistry {
public:
    // The registry of the program, filled by registerCourtFileLayouts() on
    // first use.
    static LayoutRegistry &instance();

    void add(const RecordLayout &layout, int expectedLength, int expectedFields);
    const QList<RegisteredLayout> &entries() const { return m_entries; }
    // The layout registered under `name`, or nullptr.
    const RecordLayout *find(const QString &name) const;

private:
    QList<RegisteredLayout> m_entries;
};

// Adds the layouts of every court data file (courtfilelayouts.cpp).
void registerCourtFileLayouts(LayoutRegistry &registry);

} // namespace divuv
