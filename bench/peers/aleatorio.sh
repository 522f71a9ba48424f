#!/bin/bash
# The same run as aleatorio, as the plain shell loop one would write first: the same four
# prompts, trace lines and closing message byte for byte, and the same file of one number a
# line. $RANDOM (0 to 32767) is bash's; the rest is POSIX sh. Each `sleep 1` is a new process.
printf '\nNombre del fichero para guardar datos:   '
read -r nombre || exit 1
printf '\nSegundos que desea ejecutar el programa: '
read -r veces || exit 1
printf '\nMinimo valor aleatorio:                  '
read -r minimo || exit 1
printf '\nMaximo valor aleatorio:                  '
read -r maximo || exit 1
if [ "$minimo" -gt "$maximo" ]; then
    printf '\nHa introducido un minimo mayor que el maximo.'
    exit 1
fi

fichero="$nombre.csv"
if ! exec 3>"$fichero"; then
    printf '\nNo se puede abrir el archivo: %s' "$fichero"
    exit 1
fi
i=0
while [ "$i" -le "$veces" ]; do
    numero=$((minimo + RANDOM % (maximo - minimo + 1)))
    printf '\nIteracion: %s   Numero: %s' "$i" "$numero"
    echo "$numero" >&3
    sleep 1
    i=$((i + 1))
done
exec 3>&-

printf '\n\n ----  El programa ha finalizado.  ----'
sleep 3
