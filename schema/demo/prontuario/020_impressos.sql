-- Document templates and medication models of the demo: a public
-- certificate with variables, a public prescription, a report of the demo
-- physician (professional 51) and a few items of the drug table.
INSERT INTO RECEITA (CODIGO, TITULO, DESCRICAO, A_MEDICOS, TIPO, PAPEL)
VALUES (1, 'ATESTADO MEDICO',
        '{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}\f0\fs24\qc\b ATESTADO M\''c9DICO\b0\par\par\ql '
        || 'Atesto, para os devidos fins, que o(a) paciente acima esteve sob meus cuidados nesta data e necessita de '
        || '<%dias%> dias de afastamento de suas atividades a partir de <%inicio%>.\par\par CID: <%cid%>\par}',
        0, 'ATESTADO', 'A5');
INSERT INTO RECEITA (CODIGO, TITULO, DESCRICAO, A_MEDICOS, TIPO, PAPEL)
VALUES (2, 'RECEITA ANALGESICO',
        '{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}\f0\fs24\b Uso oral\b0\par\par '
        || '1. Dipirona 500 mg ------------------------------ 1 caixa\par '
        || '   Tomar 1 comprimido de 6 em 6 horas, se dor ou febre.\par\par '
        || '2. Omeprazol 20 mg ------------------------------ 1 caixa\par '
        || '   Tomar 1 c\''e1psula em jejum por 14 dias.\par}',
        0, 'RECEITA', 'A5');
INSERT INTO RECEITA (CODIGO, TITULO, DESCRICAO, A_MEDICOS, TIPO, PAPEL)
VALUES (3, 'RELATORIO MEDICO',
        '{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}\f0\fs24\qc\b RELAT\''d3RIO M\''c9DICO\b0\par\par\qj '
        || 'Paciente em acompanhamento ambulatorial por <%motivo%>. Evolui com melhora do quadro.\par}',
        51, 'RELATORIO', 'A4');
SET GENERATOR GEN_RECEITA TO 3;

INSERT INTO BRASINDICE1 (CODIGO, MED_CODI, MED_DESC, VIA_ADMINISTRACAO, APRESENTACAO, QTDE, MODELO)
VALUES (1, '00000', 'AMOXICILINA 500MG # CAPSULA', ', uso oral', ', Capsula', 21,
        '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Tomar 1 c\''e1psula de 8 em 8 horas por 7 dias.\par}');
INSERT INTO BRASINDICE1 (CODIGO, MED_CODI, MED_DESC, VIA_ADMINISTRACAO, APRESENTACAO, QTDE, MODELO)
VALUES (2, '00000', 'DIPIRONA 500MG', ', uso oral', ', Comprimido', 10,
        '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Tomar 1 comprimido de 6 em 6 horas, se dor ou febre.\par}');
INSERT INTO BRASINDICE1 (CODIGO, MED_CODI, MED_DESC, VIA_ADMINISTRACAO, APRESENTACAO, QTDE, MODELO)
VALUES (3, '00000', 'DIPIRONA GOTAS 500MG/ML', ', uso oral', ', Frasco', 1,
        '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Tomar 40 gotas de 6 em 6 horas, se dor ou febre.\par}');
INSERT INTO BRASINDICE1 (CODIGO, MED_CODI, MED_DESC, VIA_ADMINISTRACAO, APRESENTACAO, QTDE, MODELO)
VALUES (4, '00000', 'OMEPRAZOL 20MG', ', uso oral', ', Capsula', 14,
        '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Tomar 1 c\''e1psula em jejum por 14 dias.\par}');
INSERT INTO BRASINDICE1 (CODIGO, MED_CODI, MED_DESC, VIA_ADMINISTRACAO, APRESENTACAO, QTDE, MODELO)
VALUES (5, '00000', 'NEOMICINA + BACITRACINA', ', uso tópico', ', Pomada', 1,
        '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Aplicar na les\''e3o 3 vezes ao dia.\par}');
SET GENERATOR GEN_BRASINDICE1 TO 5;
