-- The inpatient records of the demo: the physician (user 51) may write the
-- daily bulletin, the stay extensions, the transfusion requests, the ICU
-- visits and the APACHE protocol; the three open admissions (71-73) are in
-- their normal situation, so the admission and discharge lists find them;
-- every active bed counts in the census and the occupancy rate.
-- Keys of the rights come from their generator and a right already given is
-- left as it is, whatever other demo scripts gave before.
UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Solicitação de Internamento/Prorrogação', 'F', 1, 3, -1) MATCHING (PROGRAMA);
UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Agência Transfusional', 'F', 1, 6, -1) MATCHING (PROGRAMA);
UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Boletim Médico', 'F', 1, 12, -1) MATCHING (PROGRAMA);
UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Visita Intensivista não Platonista', 'F', 1, 31, -1) MATCHING (PROGRAMA);
UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Cadastro Apache', 'F', 1, 0, -1) MATCHING (PROGRAMA);

INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
SELECT GEN_ID(GEN_ACESSOM, 1), 51, P.PROGRAMA, 'S', 'S', 'N', 'S'
  FROM PROGRAMASX P
 WHERE P.PROGRAMA IN ('Solicitação de Internamento/Prorrogação', 'Agência Transfusional', 'Boletim Médico',
                      'Visita Intensivista não Platonista', 'Cadastro Apache')
   AND NOT EXISTS (SELECT 1 FROM ACESSOSM A WHERE A.OPERADOR = 51 AND A.PROGRAMA = P.PROGRAMA);

UPDATE CPS1 SET A_SITUACAO = '0' WHERE CODIGOCPS IN (71, 72, 73) AND A_SITUACAO IS NULL;

UPDATE LEITOS SET CONTAR = 'S' WHERE A_ATIVO = 'S' AND CONTAR IS NULL;
UPDATE LEITOS SET CONTAR = 'N' WHERE A_ATIVO = 'N' AND CONTAR IS NULL;
