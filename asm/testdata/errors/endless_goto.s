        * = $1000
l       .lbl
        nop
        .goto l
