-- The nurse (user 52) returns to the pharmacy what her patients did not use
-- ("Solicitação de Devolução") and prints the return.
UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Solicitação de Devolução', 'F', 1, 9, -1) MATCHING (PROGRAMA);
INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
SELECT GEN_ID(GEN_ACESSOM, 1), U.CODIGO, 'Solicitação de Devolução', 'S', 'S', 'S', 'S'
  FROM USUARIOS U
 WHERE U.CODIGO = 52
   AND NOT EXISTS (SELECT 1 FROM ACESSOSM A WHERE A.OPERADOR = U.CODIGO AND A.PROGRAMA = 'Solicitação de Devolução');
