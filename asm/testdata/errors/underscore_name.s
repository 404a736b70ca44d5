        * = $1000
_x      nop
        jmp _x
