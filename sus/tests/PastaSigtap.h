#pragma once
// A small folder of the public system's procedure tables, written by the
// tests from the files' layouts: four procedures (the ages, values, sexes
// and the long name the import cuts) and one of each relation file.
#include <QtCore/QString>
#include <QtCore/QStringList>

// `t` padded with blanks, or cut, to `tam` characters.
QString sigtapFixo(const QString& t, int tam);
// One line of tb_procedimento.txt, its fields in the order of the file.
QString sigtapProcedimento(const char* codigo, const QString& nome, const char* sexo, const char* idadeMin, const char* idadeMax,
                     const char* sh, const char* sa, const char* sp, const char* competencia = "202603");
// The 230-character name with accents of the third procedure.
QString sigtapNomeLongo();
// A file of the folder in the workstation's code page, lines ended by CR LF
// but the last.
void escreveArquivoSigtap(const QString& pasta, const QString& nome, const QStringList& linhas);
// Every file of one competence (AAAAMM); the name of group 03 and the SA
// field of the fourth procedure can be chosen.
void escrevePastaSigtap(const QString& pasta, const QString& comp, const QString& nomeGrupo3,
                        const QString& quartoSA = QStringLiteral("000000000000"));
