        * = $1000
1ab     nop
