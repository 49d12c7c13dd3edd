#pragma once
// The prints of the professionals registry: the birthday list (also the
// users'), the list of professionals with observations, the registration
// sheet filled or blank, the public health system's CNES professional
// sheet, the address labels of the mail merge and the fee definitions.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>

namespace report {
struct Document;
}

namespace fichasmedico {

// How a finished print reaches the user: the printer when `direto`, else
// the preview. Tests put their own in place.
using Mostrador = std::function<void(const report::Document&, bool direto)>;
void setMostrador(Mostrador m);
void mostra(const report::Document& doc, bool direto);

// "Listagem de Aniversariantes" (TListaUserNasc) over the opener's query,
// whose columns are CODIGO, A_NOME, TELEFONE1, TELEFONE2, NASCIMENTO, MES,
// DIA and EMAIL, ordered by month and day.
report::Document ListaUserNasc(const QString& sql);
// The registry's query of the birthday list.
QString SQLAniversariantesMedicos();

// "Relação de Médicos com Observação" (TRelMedObs).
report::Document RelMedObs();

// "Ficha de Cadastro do Médico" of professional `medico`
// (TFicha_MedicoCompleta), or its blank form (TFicha_MedicoVazia).
report::Document Ficha_MedicoCompleta(int medico);
report::Document FichaMedicoVazia();

// The CNES professional sheet (TFicha_FCNES): the form's captions, the
// company's CNES and name; the professional's items are filled by hand.
report::Document Ficha_FCNES();

// Address labels (TEtiquetaMedicos), two a row on Letter paper: `escolha`
// "Especialidade" (of `especialidade`), "Médico" (`medico`) or "Todos".
report::Document EtiquetaMedicos(const QString& escolha, const QVariant& especialidade, int medico, double topoMm, int alturaEtiqueta);

// "Definição de Honorário" (TRelDefHon): the professional's settings and
// procedure fee rules; every active professional with `todos`.
report::Document RelDefHon(int medico, bool todos);

}  // namespace fichasmedico
