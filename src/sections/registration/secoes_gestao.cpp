/*
 * Adds every management and report section type to the section factory under its class name. The
 * factory can then build any of these forms by name, with the parent widget it is given. Each call
 * pairs a literal name with the type it builds, so adding a section means one more line here.
 */
#include "sections/registration/gestao.h"

namespace {

template <typename T>
void registrar(const char *classe)
{
    // The lambda captures nothing: each creator is just "construct T with this parent". The
    // unnamed namespace keeps this helper private to this file.
    RegistrarSecao(QString::fromLatin1(classe), [](QWidget *pai) -> TCustomZelpaChildForm * { return new T(pai); });
}

} // namespace

void RegistrarSecoesGestao()
{
    // TscfAcoesJudiciais and TscfAcoesJudiciais2 are two distinct types, registered under their
    // own names.
    registrar<TscfInformacoesOrgaos>("TscfInformacoesOrgaos");
    registrar<TscfMembrosOrgaos>("TscfMembrosOrgaos");
    registrar<TscfGovernanca>("TscfGovernanca");
    registrar<TscfInstituicao>("TscfInstituicao");
    registrar<TscfIdentificacao>("TscfIdentificacao");
    registrar<TscfFinalidade>("TscfFinalidade");
    registrar<TscfRegistros>("TscfRegistros");
    registrar<TscfResponsavelDemonstrativos>("TscfResponsavelDemonstrativos");
    registrar<TscfInformacoesBalanco>("TscfInformacoesBalanco");
    registrar<TscfAuditoria>("TscfAuditoria");
    registrar<TscfPareceres>("TscfPareceres");
    registrar<TscfAcoesJudiciais>("TscfAcoesJudiciais");
    registrar<TscfAcoesJudiciais2>("TscfAcoesJudiciais2");
    registrar<TscfAtividadesLivre>("TscfAtividadesLivre");
    registrar<TscfResponsavelPreenchimento>("TscfResponsavelPreenchimento");
    registrar<TscfObservacoes>("TscfObservacoes");
    registrar<TscfQuestionarioOpiniaoPrestacao>("TscfQuestionarioOpiniaoPrestacao");
    registrar<TscfApresentacao>("TscfApresentacao");
    registrar<TscfManuaEstado>("TscfManuaEstado");
    registrar<TscfAnoBasePrestContas>("TscfAnoBasePrestContas");
    registrar<TscfMudancasZELPA>("TscfMudancasZELPA");
    registrar<TscfApresentacaoRais>("TscfApresentacaoRais");
    registrar<TscfCadastroApresentacao>("TscfCadastroApresentacao");
}
