// Every text the program writes to the console. Each message starts with its own
// line feeds and ends without one, so the next message ends the line before it.
#ifndef ALEATORIO_MESSAGES_H
#define ALEATORIO_MESSAGES_H

#include <cstddef>
#include <string_view>

namespace aleatorio {

// The prompts are padded to 41 characters so every answer starts in column 42.
inline constexpr std::string_view kNamePrompt = "\nNombre del fichero para guardar datos:   ";
inline constexpr std::string_view kSecondsPrompt = "\nSegundos que desea ejecutar el programa: ";
inline constexpr std::string_view kMinimumPrompt = "\nMinimo valor aleatorio:                  ";
inline constexpr std::string_view kMaximumPrompt = "\nMaximo valor aleatorio:                  ";

// A space more or less in a prompt moves every answer typed after it: counted, not eyed.
inline constexpr std::size_t kPromptWidth = 41;
constexpr bool is_padded(std::string_view prompt) {
    return prompt.size() == 1 + kPromptWidth && prompt.front() == '\n';
}
static_assert(is_padded(kNamePrompt) && is_padded(kSecondsPrompt) && is_padded(kMinimumPrompt) &&
                  is_padded(kMaximumPrompt),
              "each prompt is its line feed and 41 characters");

inline constexpr std::string_view kRangeError = "\nHa introducido un minimo mayor que el maximo.";
inline constexpr std::string_view kOpenError = "\nNo se puede abrir el archivo: ";
inline constexpr std::string_view kWriteError = "\nNo se puede escribir en el archivo: ";

inline constexpr std::string_view kInvalidNumber =
    "\nRespuesta no valida: se esperaba un numero entre 0 y 4294967295.";
inline constexpr std::string_view kNameTooLong =
    "\nRespuesta no valida: el nombre del fichero es demasiado largo.";
inline constexpr std::string_view kNoAnswer = "\nNo se ha recibido respuesta.";

// --help: whole lines, as a command's reply is (--version's, which changes with every commit,
// is in version.h). A help line holds at most 79 characters: a console of 80 columns (Wine's,
// and some of Windows') breaks a line that fills it.
inline constexpr std::string_view kHelp =
    "Uso: aleatorio [--help | --version]\n"
    "\n"
    "Pregunta el nombre de un archivo, cuantos segundos debe durar la ejecucion\n"
    "y los valores minimo y maximo, numeros enteros de 0 a 4294967295. Despues,\n"
    "cada segundo, genera un numero aleatorio en ese rango, lo escribe en\n"
    "<nombre>.csv, un numero por linea, y lo muestra en la consola. Numera las\n"
    "muestras desde 0 hasta los segundos indicados: con 2 segundos, genera\n"
    "tres numeros.\n"
    "\n"
    "Si <nombre>.csv ya existe, lo vacia al empezar. Cada numero queda en el\n"
    "archivo antes de mostrarse: si la ejecucion se interrumpe (Ctrl-C), el\n"
    "archivo conserva todos los numeros ya mostrados.\n"
    "\n"
    "  --help     muestra esta ayuda y termina\n"
    "  --version  muestra la version y termina\n"
    "\n"
    "Manual: man -L es aleatorio, o man aleatorio en el idioma del sistema.\n"
    "En Windows: LEEME.txt, junto al programa.\n";

inline constexpr std::string_view kTraceHead = "\nIteracion: ";
inline constexpr std::string_view kTraceMiddle = "   Numero: ";
inline constexpr std::string_view kClosing = "\n\n ----  El programa ha finalizado.  ----";

}  // namespace aleatorio

#endif  // ALEATORIO_MESSAGES_H
