-- The TISS exit reasons of version 4.01.00, the version of the demo insurer
-- 2 (020_internacao.sql): the discharge of its admissions offers these.
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('11', 'Alta Curado', '4.01.00');
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('12', 'Alta Melhorado', '4.01.00');
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('14', 'Alta a pedido', '4.01.00');
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('15', 'Alta com previsão de retorno para acompanhamento do paciente', '4.01.00');
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('16', 'Alta por Evasão', '4.01.00');
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('18', 'Alta por outros motivos', '4.01.00');
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('31', 'Transferido para outro estabelecimento', '4.01.00');
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('32', 'Transferência para internação domiciliar', '4.01.00');
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('41', 'Óbito com declaração de óbito fornecida pelo médico assistente', '4.01.00');
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('42', 'Óbito com declaração de óbito fornecida pelo Instituto Médico Legal - IML', '4.01.00');
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('43', 'Óbito com declaração de óbito fornecida pelo Serviço de Verificação de Óbito - SVO', '4.01.00');
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('51', 'Encerramento administrativo', '4.01.00');
