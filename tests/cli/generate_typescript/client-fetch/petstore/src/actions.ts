import { COMMON_HEADERS, makeUrl, callApi, addQueryParam, ExtraCallParams, applyExtraParams } from "./utils";

/**
 * List all pets
 *
 * @param params
 * @param extraParams
 */
export async function listPets(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/pets");
  addQueryParam(url, "limit", params["limit"]);
  const headerParameters: Record<string, string> = {};
}

/**
 * Create a pet
 *
 * @param extraParams
 */
export async function createPets(extraParams?: ExtraCallParams) {
  const url = makeUrl("/pets");
  const headerParameters: Record<string, string> = {};
}

/**
 * Info for a specific pet
 *
 * @param params
 * @param extraParams
 */
export async function showPetById(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/pets/{petId}");
  const headerParameters: Record<string, string> = {};
}
