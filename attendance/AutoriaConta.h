#pragma once
// Two information boxes of the attendance window's account: who made and
// changed a treatment of the inpatient account (with its invoice, denial
// batch and the holder of the paper record), and the patient's data as a
// block of text shaped like a JSON object (the note under the totals,
// Label96).
#include <QtCore/QString>

class TCad_CPS;

namespace db {
class Query;
}

namespace autoriaconta {

// The text of the treatment box for the treatment row and its admission.
QString TextoTratamento(db::Query* inter2, int cps);
// The treatments grid's "Auditoria" (BitBtn9): the box of the current
// treatment of the shared Inter2; nothing without one.
void MostraTratamento();

// The patient's data, one item a line: "{", then '    "gender":"F", ' and
// the others, then "}".
QString TextoPaciente(db::Query* paciente);
// Puts the clickable note "* Valor liquido s/ Desconto nos itens" beside the
// totals of the window (one line in the window's creation).
void LigaNotaTotais(TCad_CPS* janela);

// "Auditoria" of the shared attendance's current account line: for a
// mat/med line its authorship and stock origin (MostraRastreabilidade); for
// a procedure line its authorship, then every procedure line of the
// attendance without a code takes its service's code (one commit, the line
// shown again) and a line with an operational cost says it.
void AuditoriaLinha(bool matMed);

// Who included and last changed an account line (users, departments,
// moments, addresses, versions) and, for a mat/med line issued by the stock
// (`saida`, SAIDA2.SEQUENCIA), the issue and the stock entry its bar code
// names (batch, expiry, supplier); "Nenhuma Informação Disponível sobre
// autoria da informação" without an author.
void MostraRastreabilidade(const QString& usuario1, const QString& usuario2, const QString& data1, const QString& data2,
                           const QString& ip1, const QString& ip2, const QString& versao1, const QString& versao2,
                           const QString& saida);

}  // namespace autoriaconta
