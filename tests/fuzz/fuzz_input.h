// The layout of a fuzz input: a few control bytes, then 16-bit code units
// (little-endian) split into NUL-terminated fields at every 0x0000 unit.
// A field never holds a NUL, as no string of the interface can; missing
// fields read as empty strings and an odd last byte is ignored.
#ifndef REGEXP_TESTS_FUZZ_FUZZ_INPUT_H
#define REGEXP_TESTS_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host.h"

class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size, size_t controlBytes) {
        m_valid = size >= controlBytes;
        if (!m_valid)
            return;
        m_control.assign(data, data + controlBytes);
        host::RString field;
        for (size_t i = controlBytes; i + 1 < size; i += 2) {
            auto unit = static_cast<RE_WCHAR>(data[i] | data[i + 1] << 8);
            if (unit) {
                field += unit;
            } else {
                m_fields.push_back(field);
                field.clear();
            }
        }
        m_fields.push_back(field);
    }

    // False when the input is shorter than its control bytes.
    bool Valid() const { return m_valid; }
    uint8_t Control(size_t i) const { return m_control[i]; }
    // The next field in order; empty once all are taken.
    host::RString Next() { return m_next < m_fields.size() ? m_fields[m_next++] : host::RString(); }

private:
    bool m_valid;
    std::vector<uint8_t> m_control;
    std::vector<host::RString> m_fields;
    size_t m_next = 0;
};

#endif
