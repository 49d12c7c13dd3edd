#pragma once
// The exam-kind print menu of the attendance record: "Solicitação de
// Exames" with one item per service kind, each printing the exam request
// sheet (TFicha_SOLEXAME) of the attendance's items of that kind.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

class TCad_CPS;

namespace solexamecps {

// Adds the menu to the record's print menu.
void Liga(TCad_CPS* janela);
// Prints the sheet for the kind letter ("" for every kind).
void ImprimeSolExame(TCad_CPS* janela, const QString& tipo);
// The installation's layout of the sheet (SolicitacaoExameModelo): "1" and
// "2" its own sheets, "3" the inpatient sheet for admissions (type 3),
// anything else the default one.
QString ModeloSolicitacao();
// "E&xame Selecionado": the sheet of the attendance's lines of the selected procedure's code.
void ImprimeExameSelecionado(TCad_CPS* janela);
// "Solicitação Exame/Procedimento": the public system's request, or the
// municipal layout where SolicitacaoExameModeloMunicipal is on.
void ImprimeSolicitacaoProcedimento(TCad_CPS* janela);
// The screening requisitions by name: "Citopatologico" (the pair, women
// only), "Mamografia", "ExameCitopatologico", "Histopatologico" (front and
// back), "ResultadoMamo".
void ImprimeRequisicao(TCad_CPS* janela, const QString& qual);
// The professionals' codes typed ("1, 2"): empty for "Todos" or nothing,
// nullopt for anything that is not a list of codes.
std::optional<QList<int>> CodigosMedicos(const QString& texto);
// The laboratory's bench entries of the attendance for its day (DIGITABANCADA).
void AtualizaBancada(int codigoCps, const QDate& dia);

}  // namespace solexamecps
