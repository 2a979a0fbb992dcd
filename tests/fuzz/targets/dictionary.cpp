/*
 * Parses the input as a dictionary and requires that no entry has an empty key.
 */
#include "container/Dictionary.h"

#include "tests/fuzz/Target.h"

void fuzz(const std::string& input) {
    Dictionary dictionary;
    parseDictionary(input, dictionary);
    require(!dictionary.contains(""), "every text has a key");
}
