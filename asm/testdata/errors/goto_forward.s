        * = $1000
        .goto l
l       .lbl
