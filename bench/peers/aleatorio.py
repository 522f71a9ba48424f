"""The same run as aleatorio, as the plain Python loop one would write first: the same four
prompts, trace lines and closing message byte for byte, and the same file of one number a line.
Every console write is flushed by hand, so it does not depend on PYTHONUNBUFFERED."""
import random
import sys
import time


def ask(prompt):
    print(prompt, end="", flush=True)
    words = sys.stdin.readline().split()
    if not words:
        print("\nNo se ha recibido respuesta.", end="", flush=True)
        sys.exit(1)
    return words[0]


def main():
    nombre = ask("\nNombre del fichero para guardar datos:   ")
    veces = int(ask("\nSegundos que desea ejecutar el programa: "))
    minimo = int(ask("\nMinimo valor aleatorio:                  "))
    maximo = int(ask("\nMaximo valor aleatorio:                  "))
    if minimo > maximo:
        print("\nHa introducido un minimo mayor que el maximo.", end="", flush=True)
        sys.exit(1)
    fichero = nombre + ".csv"
    try:
        archivo = open(fichero, "w")
    except OSError:
        print("\nNo se puede abrir el archivo: " + fichero, end="", flush=True)
        sys.exit(1)
    with archivo:
        for iteracion in range(veces + 1):
            numero = random.randint(minimo, maximo)
            print(f"\nIteracion: {iteracion}   Numero: {numero}", end="", flush=True)
            archivo.write(f"{numero}\n")
            archivo.flush()
            time.sleep(1)
    print("\n\n ----  El programa ha finalizado.  ----", end="", flush=True)
    time.sleep(3)


main()
