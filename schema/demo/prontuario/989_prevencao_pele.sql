-- The skin-lesion prevention record of the demo: the nurse (user 52) and the
-- physician (user 51) may open "Medidas de Prevenção/Prescrição de
-- Enfermagem", record the prevention of the inpatients and print it; only
-- the nurse may delete a record or a region.
UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Medidas de Prevenção/Prescrição de Enfermagem', 'F', 1, 25, -1) MATCHING (PROGRAMA);

INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
SELECT GEN_ID(GEN_ACESSOM, 1), U.CODIGO, 'Medidas de Prevenção/Prescrição de Enfermagem', 'S', 'S', IIF(U.CODIGO = 52, 'S', 'N'), 'S'
  FROM USUARIOS U
 WHERE U.CODIGO IN (51, 52)
   AND NOT EXISTS (SELECT 1 FROM ACESSOSM A WHERE A.OPERADOR = U.CODIGO AND A.PROGRAMA = 'Medidas de Prevenção/Prescrição de Enfermagem');
