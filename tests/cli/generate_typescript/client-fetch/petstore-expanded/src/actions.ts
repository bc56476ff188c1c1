import { COMMON_HEADERS, makeUrl, callApi, addQueryParam, ExtraCallParams, applyExtraParams } from "./utils";

/**
 * @param params
 * @param extraParams
 */
export async function findPets(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/pets");
  addQueryParam(url, "limit", params["limit"]);
  addQueryParam(url, "tags", params["tags"]);
  const headerParameters: Record<string, string> = {};
}

/**
 * @param extraParams
 */
export async function addPet(extraParams?: ExtraCallParams) {
  const url = makeUrl("/pets");
  const headerParameters: Record<string, string> = {};
}

/**
 * @param params
 * @param extraParams
 */
export async function findPetById(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/pets/{id}");
  const headerParameters: Record<string, string> = {};
}

/**
 * @param params
 * @param extraParams
 */
export async function deletePet(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/pets/{id}");
  const headerParameters: Record<string, string> = {};
}
