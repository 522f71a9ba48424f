/*
 * Turns an answer's outcome into the text that ask prints; kRead leaves the switch and yields an
 * empty view.
 */
#include "dialogue.h"

#include "messages.h"

namespace aleatorio {

std::string_view refusal_of(Answer answer) {
    switch (answer) {
        case Answer::kRead:
            break;
        case Answer::kInvalid:
            return kInvalidNumber;
        case Answer::kTooLong:
            return kNameTooLong;
        case Answer::kMissing:
            return kNoAnswer;
    }
    return {};
}

}  // namespace aleatorio
