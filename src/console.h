// The console the run talks to: standard input and output, readied once at the start.
#ifndef ALEATORIO_CONSOLE_H
#define ALEATORIO_CONSOLE_H

namespace aleatorio {

// set_up_console: readies standard input and output, before anything is written. A console
// that goes away, and a write past the file size limit, fail the write, and no more: the
// program is a recorder, with records still to come, and one to take back out. What is typed
// at a Windows console reaches the program as typed, in UTF-8, and what it writes shows as
// written, whatever the console's code page holds.
void set_up_console();

}  // namespace aleatorio

#endif  // ALEATORIO_CONSOLE_H
