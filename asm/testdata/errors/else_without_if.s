        * = $1000
        .else
