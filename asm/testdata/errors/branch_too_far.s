        * = $1000
        bne there
        .fill 200
there   rts
