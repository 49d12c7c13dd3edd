-- The receptionist orders to the pharmacy at the end of an attendance she
-- registers from the appointment book.
INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
SELECT 'Pedido da Farmácia', 'F', 1, 8, -1 FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM PROGRAMASX WHERE PROGRAMA = 'Pedido da Farmácia');
INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
VALUES (GEN_ID(GEN_ACESSOM, 1), 53, 'Pedido da Farmácia', 'S', 'S', 'N', 'S');
