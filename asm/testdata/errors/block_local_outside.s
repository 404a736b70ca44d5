        * = $1000
clear   .block
loop    dex
        bne loop
        .bend
        jmp loop
