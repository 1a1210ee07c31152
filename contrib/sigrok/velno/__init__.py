##
## The VELNO serial graphic LCD module: the commands on the line to the module and its answers,
## named as the VELNO panel's traffic monitor names them.
## MIT licence, copyright 2026 The VELNO panel developers.
##

'''
Stacked on the UART decoder: RX is the line to the module (a microcontroller's transmit pin),
TX the module's answers. Every command is annotated with its name and fields
("LINE: X1=30 Y1=10 X2=300 Y2=200"), text as PRINT, every answer in the light of the query
before it, and a flash download as its request, page count, erase, pages and write words.
The line runs at 19200 baud, 8N1, after the module's power-up.
'''

from .pd import Decoder
