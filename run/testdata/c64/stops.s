; The runner's own stops, picked by the byte at $02 (poked with --start
; variants): a call the runner does not serve, a jam, and a BRK.
        *= $c000
unserved
        jsr $ffd5
        rts
jam     .byte $02
dobrk   brk
        .byte 0
