-- The wound-care record of the demo: the nurse (user 52) and the physician
-- (user 51) may open "Tratamento da Lesão de Pele (Curativo)", record the
-- wounds of the inpatients (71-73), copy and print their records; the nurse
-- may delete a region or a record she made by mistake.
UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Tratamento da Lesão de Pele (Curativo)', 'F', 1, 24, -1) MATCHING (PROGRAMA);

INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
SELECT GEN_ID(GEN_ACESSOM, 1), U.CODIGO, 'Tratamento da Lesão de Pele (Curativo)', 'S', 'S', IIF(U.CODIGO = 52, 'S', 'N'), 'S'
  FROM USUARIOS U
 WHERE U.CODIGO IN (51, 52)
   AND NOT EXISTS (SELECT 1 FROM ACESSOSM A WHERE A.OPERADOR = U.CODIGO AND A.PROGRAMA = 'Tratamento da Lesão de Pele (Curativo)');
