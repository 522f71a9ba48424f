// A named pipe's server for the end-to-end tests of the Windows build: it serves the pipe its
// argument names (\\.\pipe\NAME), writes "ready" to its output once the pipe is there, then
// "connected" each time a client opens it, followed by whatever that client writes. It ends
// when its input ends, so a test ends its server by closing that input, and reads in its
// output whether anything reached the pipe.
#include <cstring>
#include <windows.h>

namespace {

constexpr DWORD kBufferSize = 4096;

void write_out(const char* bytes, DWORD size) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes, size, &written, nullptr);
}

void write_out(const char* text) { write_out(text, static_cast<DWORD>(std::strlen(text))); }

// serve: takes one client after another on the pipe, copying what each writes to the output.
DWORD WINAPI serve(void* pipe) {
    HANDLE handle = pipe;
    for (;;) {
        if (ConnectNamedPipe(handle, nullptr) == 0 && GetLastError() != ERROR_PIPE_CONNECTED) {
            return 1;
        }
        write_out("connected\n");
        char buffer[kBufferSize];
        DWORD got = 0;
        while (ReadFile(handle, buffer, kBufferSize, &got, nullptr) != 0 && got > 0) {
            write_out(buffer, got);
        }
        DisconnectNamedPipe(handle);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        write_out("usage: pipe_server \\\\.\\pipe\\NAME\n");
        return 2;
    }
    // Duplex, so that a client asking to read as well as to write is served all the same.
    HANDLE pipe = CreateNamedPipeA(argv[1], PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   kBufferSize, kBufferSize, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        write_out("cannot serve the pipe\n");
        return 1;
    }
    write_out("ready\n");
    if (CreateThread(nullptr, 0, serve, pipe, 0, nullptr) == nullptr) {
        return 1;
    }
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char ignored = 0;
    DWORD got = 0;
    while (ReadFile(input, &ignored, 1, &got, nullptr) != 0 && got > 0) {
    }
    // Returning ends the process, the thread blocked in the pipe with it.
    return 0;
}
