        * = $1000
l       .lbl
        .word l
