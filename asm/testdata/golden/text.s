; text directives, fills and alignment
        *= $2000
        .text "hello", 13
        .null "abc"
        .ptext "xy"
        .shift "shift"
        .fill 4, $ea
        .align $10, 0
        .char 1, $7f
        .addr $1234
        .rta $c000
        .fill 3, $0041
        .include "text_part.s"
        .binary "text.dat", 1, 3
        .binary "text.dat", 5, 10
        .binary "text.dat", 20
        .end
        .byte $ff
