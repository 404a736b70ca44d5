        * = $1000
        lda v
e       nop
v       = $1102-e
