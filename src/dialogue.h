// The questions of a run: each shown, its answer read, and a refused answer explained.
#ifndef ALEATORIO_DIALOGUE_H
#define ALEATORIO_DIALOGUE_H

#include <istream>
#include <ostream>
#include <string_view>

#include "answer.h"

namespace aleatorio {

// refusal_of: the message that says why answer could not be taken; empty for one read.
std::string_view refusal_of(Answer answer);

// ask: shows prompt, reads the answer into value with read (one of answer.h's:
// read_first_word or read_number), and returns whether it was taken; when not, says why.
template <typename Value>
bool ask(std::istream& in, std::ostream& out, std::string_view prompt,
         Answer (*read)(std::istream&, Value&), Value& value) {
    out << prompt;
    const Answer answer = read(in, value);
    if (answer != Answer::kRead) {
        out << refusal_of(answer);
        return false;
    }
    return true;
}

}  // namespace aleatorio

#endif  // ALEATORIO_DIALOGUE_H
