        * = $1000
        nop
 lab nop
