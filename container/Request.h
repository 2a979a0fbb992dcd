// A message's data, for reading. A text that does not parse holds no values at all, not even those before its fault.
#pragma once

#include <string>

#include "utils/xml/XMLParser2.h"

class Request : public FenwoUtils::XMLParser2 {
public:
    explicit Request(const std::string& xml) : parsed_(initWithXMLString(xml)) {
        if (!parsed_)
            initWithXMLString("");
    }

    bool parsed() const { return parsed_; }

private:
    bool parsed_;
};
