sha ($10),y
shy $1000,x
*02
	nop #$10