// The console the run talks to: standard input and output, readied once at the start.
#ifndef ALEATORIO_CONSOLE_H
#define ALEATORIO_CONSOLE_H

namespace aleatorio {

// set_up_console: readies standard input and output for the run. A console that goes away
// fails its writes, and no more: the program is a recorder, with records still to come. A
// Windows console is read and written in UTF-16, so what is typed reaches the program as
// typed, in UTF-8, whatever the console's code page holds.
void set_up_console();

}  // namespace aleatorio

#endif  // ALEATORIO_CONSOLE_H
