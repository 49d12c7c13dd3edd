-- The inpatient record of the demo: the nurse (user 52) may open "Evolução
-- do Paciente" and write nursing evolutions (include and change, no
-- delete); the inpatient of attendance 72 already has yesterday's nursing
-- evolution and the physician's admission evolution.
UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Evolução do Paciente', 'F', 1, 14, -1) MATCHING (PROGRAMA);
UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Evolucao de Enfermagem', 'P', 0, 0, 0) MATCHING (PROGRAMA);

INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
SELECT GEN_ID(GEN_ACESSOM, 1), 52, P.PROGRAMA, 'S', 'S', 'N', 'S'
  FROM PROGRAMASX P
 WHERE P.PROGRAMA IN ('Evolução do Paciente', 'Evolucao de Enfermagem')
   AND NOT EXISTS (SELECT 1 FROM ACESSOSM A WHERE A.OPERADOR = 52 AND A.PROGRAMA = P.PROGRAMA);

INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, IMPRESSO, DATA1, USER1, IV, SEPSE)
VALUES (GEN_ID(GEN_EVOLUCAO, 1), 72, '1', CURRENT_DATE - 1 + TIME '20:00',
        'Paciente consciente, orientado, deambulando com auxílio. Ferida operatória limpa e seca. Aceitou dieta leve. Diurese espontânea.',
        'N', CURRENT_DATE - 1 + TIME '20:05', 52, 0, 'N');
INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, TIPOMED, DATAHORA, CONTEUDO, IMPRESSO, DATA1, USER1, IV, SEPSE)
VALUES (GEN_ID(GEN_EVOLUCAO, 1), 72, '2', '0', CURRENT_DATE - 1 + TIME '09:00',
        'Pós-operatório de apendicectomia, 1º dia. Afebril, abdome flácido, sem sinais de peritonite. Manter antibiótico e analgesia.',
        'N', CURRENT_DATE - 1 + TIME '09:05', 51, 0, 'N');
