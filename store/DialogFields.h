#pragma once

#include <cstdint>
#include <string>

// The five input fields of the subscriber dialog, as the record writers and the record
// reader see them. Texts are Windows-1251.
class DialogFields {
public:
    virtual ~DialogFields() = default;

    virtual std::string fio() const = 0;       // name box
    virtual std::string telefon() const = 0;   // phone box, as the mask reports it
    virtual std::string summaVnes() const = 0; // amount paid: the box's text, not its value
    virtual std::string summaMtr() const = 0;  // long-distance amount: the box's text
    virtual std::string aktivnost() const = 0; // activity box

    virtual void setFio(const std::string& text) = 0;
    virtual void setTelefon(const std::string& text) = 0;
    virtual void setSummaVnesValue(std::int32_t value) = 0;
    virtual void setSummaMtrValue(std::int32_t value) = 0;
    virtual void setAktivnost(const std::string& text) = 0;
};
